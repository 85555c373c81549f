// Linked into GUI test executables: one QApplication for the whole run, on the platform CTest
// selects (offscreen).
#include <QApplication>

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
        m_app = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment *const environment =
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
