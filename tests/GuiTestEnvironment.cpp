// Linked into every GUI test program (keyzel_add_test APP_TITLE): the program's own kind of
// application object, which shows errors escaping a handler in the standard error box, made for
// the whole run and gone before the end of main, while Qt can still tear down cleanly.
#include "Application.h"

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

[[maybe_unused]] testing::Environment *const environment =
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
