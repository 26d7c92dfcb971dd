// The libFuzzer target of the dialect translator: any text is prepared on an in-memory
// connection with a few tables (translated and handed to SQLite, never run). Every input ends in
// a statement or in the engine's own error.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>

namespace {

orlex::engine::Connection &Database()
{
    static std::shared_ptr<orlex::engine::Connection> connection = [] {
        auto c = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
        c->ExecuteScript(QStringLiteral(
            "CREATE TABLE ORLEX_FIN.TITULO (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2),\n"
            "  VENCIMENTO DATE, NOME VARCHAR2(40));\n"
            "CREATE TABLE ORLEX.T (A NUMBER, B VARCHAR2(10), D DATE);\n"
            "CREATE SEQUENCE ORLEX_FIN.SQ_TITULO;\n"));
        return c;
    }();
    return *connection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        Database().Prepare(sql);
    } catch (const EDatabaseError &) {
    }
    return 0;
}
