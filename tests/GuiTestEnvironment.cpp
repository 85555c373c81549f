// Linked into every GUI test program (keyzel_add_test APP_TITLE): the program's own kind of
// application object, which shows errors escaping a handler in the standard error box, made for
// the whole run and gone before the end of main, while Qt can still tear down cleanly; and a
// modal-window watchdog around every test, so that none can hang in a modal loop.
#include "Application.h"
#include "ModalWatchdog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "keyzel_tests";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<platform::Application>(argc, argv, QStringLiteral(KEYZEL_APP_TITLE));
    }

    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<platform::Application> m_app;
};

class WatchdogPerTest : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo &) override { m_watchdog = std::make_unique<ModalWatchdog>(); }
    void OnTestEnd(const testing::TestInfo &) override { m_watchdog.reset(); }

private:
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

// Every test gets a configuration folder of its own ($XDG_CONFIG_HOME), so that what the program
// keeps there (the recently used characters) neither reaches the user's nor passes between tests.
class ConfigHomePerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_home->path().toLocal8Bit());
    }

    void OnTestEnd(const testing::TestInfo &) override { m_home.reset(); }

    std::unique_ptr<QTemporaryDir> m_home;
};

[[maybe_unused]] testing::Environment *const environment =
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
[[maybe_unused]] const bool configHomes =
        (testing::UnitTest::GetInstance()->listeners().Append(new ConfigHomePerTest), true);

[[maybe_unused]] const bool watchdogAdded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogPerTest);
    return true;
}();

} // namespace
