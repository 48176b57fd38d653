// Apart from console_process.h, which the test programs include with Google Test: the harness
// itself (benchmarks use it too) does not build on Google Test.
#include <QString>

namespace quillo::test {

QString ConsoleProgramPath() {
    return QStringLiteral(QUILLO_CONSOLE_BIN);
}

} // namespace quillo::test
