// The three loops of anonymous blocks that the partner and goods-return screens send, over
// 10,000 rows each, against the same work written in C++ through the engine's statements (the
// loop's query stepped, each row's statements prepared once and stepped per row):
//   assignment   the customers of a representative's regions, one insert and commit per row
//                (the representative register's "Todos");
//   regions      every sales region not yet linked, one insert per row through the view
//                ORLEX_VEN.V_REGIAO_REPRESENTANTE ("Adicionar Todas");
//   key list     the order items of a key list on the master database: per key an update and a
//                procedure over the link, in a block whose handler raises again (the shipped-
//                box transfer).
// Each loop runs in pairs, block and C++ one after the other (each first in every other pair),
// with the rows put back between runs outside the measure; prints each side's median thread
// CPU time and their ratio. Run on one core: taskset -c N build/bench/engine/engine_loops_bench.
#include "platform/db/engine/Engine.h"
#include "suite/schema/SuiteSchema.h"

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace orlex::engine;

namespace {

// The fixtures in main and the check in Measure both rest on this count. Key list and regions
// follow it, while the assignment's 10,500 customers are a fixed number that leaves exactly 10,000
// unblocked, so a new value here needs new customer numbers too.
constexpr int Rows = 10000;

// Counts the processor time of the calling thread alone, so waits for the disk and work done on
// other threads do not show in the figures.
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Takes its own copy to sort and needs at least one value. For the five pairs it gives index 2,
// the third smallest; for an even count it gives the upper of the two middle values.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// For queries that give exactly one row, such as SELECT COUNT(*): the result of Step is not looked
// at before column 0 is read.
int64_t Count(Connection &c, const QString &sql)
{
    auto st = c.Prepare(sql);
    st->Step();
    return st->ValueInt64(0);
}

// One loop's two sides, each run after reset (not measured); checks that both did the rows.
struct Loop {
    const char *Name;
    // Must leave exactly Rows rows for the next side to do, whichever side ran before.
    std::function<void()> Reset;
    std::function<void()> Block;
    std::function<void()> Cpp;
    // Counts the finished rows in the database itself, so that it judges both sides by the same
    // query.
    std::function<int64_t()> Done;
};

// Runs each side once unmeasured and then once per pair: with 5 pairs, 12 runs of each loop in
// all, every one of them after its own Reset. Needs pairs of at least 1, since Median cannot take
// an empty list.
void Measure(const Loop &loop, int pairs)
{
    std::vector<double> block, cpp, ratios;
    // Only the side itself lies between the two clock readings; Reset comes before them and the
    // count of rows after them.
    auto run = [&](const std::function<void()> &side) {
        loop.Reset();
        const double t0 = CpuSeconds();
        side();
        const double t = CpuSeconds() - t0;
        // A side that left rows out would look faster than it is, so a wrong count ends the
        // program instead of giving a ratio.
        if (loop.Done() != Rows) {
            std::fprintf(stderr, "%s: %lld rows instead of %d\n", loop.Name,
                         static_cast<long long>(loop.Done()), Rows);
            std::exit(1);
        }
        return t;
    };
    // The times these two runs return are dropped.
    run(loop.Block); // warm both: statement caches, pages
    run(loop.Cpp);
    for (int p = 0; p < pairs; ++p) {
        double b, c;
        // Pairs 0, 2 and 4 start with the block, 1 and 3 with C++, so that what the first run
        // leaves behind does not favour the same side throughout.
        if (p % 2 == 0) {
            b = run(loop.Block);
            c = run(loop.Cpp);
        } else {
            c = run(loop.Cpp);
            b = run(loop.Block);
        }
        block.push_back(b);
        cpp.push_back(c);
        // The ratio is taken within the pair, whose runs lie next to each other in time. The
        // printed ratio is the median of these, so it can differ from the quotient of the two
        // printed medians.
        ratios.push_back(b / c);
    }
    std::printf("%-12s block %8.1f ms   C++ %8.1f ms   block / C++ %.2f (median of %d pairs)\n",
                loop.Name, Median(block) * 1e3, Median(cpp) * 1e3, Median(ratios), pairs);
}

// Takes customers of the representative's regions whose latest history row is not a 'B' and who
// have no link to the representative yet. A region or sector of 0 switches that filter off; agent
// type 'C' also leaves out customers who already have another 'C' agent. The COMMIT stands inside
// the loop, so 10,000 rows make 10,000 transactions, and the C++ side has to commit per row as
// well to be comparable.
const char *const Assignment = R"(BEGIN
  FOR r IN (SELECT C.CODIGO_CLIENTE
              FROM ORLEX_FIN.CLIENTE C
             WHERE C.SEQUENCIAL_REGIAO_VENDA IN (SELECT RR.SEQUENCIAL_REGIAO_VENDA
                                                   FROM ORLEX_FIN.REGIAO_REPRESENTANTE RR
                                                  INNER JOIN ORLEX_FIN.REGIAO_VENDA RV
                                                     ON RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA
                                                  WHERE RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
                                                    AND RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0
                                                    AND (:REGIAO_VENDA = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA)
                                                    AND (:SETOR_VENDA = 0 OR RV.SEQUENCIAL_SETOR_VENDA = :SETOR_VENDA))
               AND NOT EXISTS (SELECT 1
                                 FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H
                                WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                                  AND H.TIPO = 'B'
                                  AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO)
                                                                   FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2
                                                                  WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))
               AND NOT EXISTS (SELECT 1
                                 FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR
                                INNER JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
                                WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE
                                  AND (CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
                                       OR (:TIPO_AGENTE = 'C' AND R.TIPO_AGENTE = 'C')))) LOOP
    INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE)
    VALUES (ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL, r.CODIGO_CLIENTE, :CODIGO_REPRESENTANTE);
    COMMIT;
  END LOOP;
END;)";

// The query looks for existing links through the same view that the insert writes to, so a second
// run without the Reset would find nothing left to add.
const char *const AddRegions = R"(BEGIN
  FOR r IN (SELECT RV.SEQUENCIAL_REGIAO_VENDA FROM ORLEX_FIN.REGIAO_VENDA RV
             WHERE NOT EXISTS (SELECT 1 FROM ORLEX_VEN.V_REGIAO_REPRESENTANTE V
                                WHERE V.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA
                                  AND V.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)) LOOP
    INSERT INTO ORLEX_VEN.V_REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_REPRESENTANT, SEQUENCIAL_REGIAO_VENDA,
                                                 CODIGO_REPRESENTANTE)
    VALUES (ORLEX_FIN.SQ_REGIAO_REPRESENTANTE.NEXTVAL, r.SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE);
  END LOOP;
END;)";

// Reads the keys from list 2 of the local database, while the update, the procedure and the
// handler's call go over the MASTER link. The inner BEGIN gives every row its own handler; after
// RAISE the error leaves the loop, so the remaining keys are not done.
const char *const KeyList = R"(BEGIN
  FOR r IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 2) LOOP
    BEGIN
      UPDATE ORLEX_VEN.ITEM_PEDIDO@MASTER SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = r.NUMERO;
      ORLEX_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(r.NUMERO);
    EXCEPTION WHEN OTHERS THEN
      ORLEX.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;
      RAISE;
    END;
  END LOOP;
END;)";

// The loop's query of each block, for the C++ side (the block's text above, its FOR's query).
QString LoopQuery(const char *block)
{
    // Cuts between the first "IN (" and the first ") LOOP"; the 4 skips the characters of "IN ("
    // itself. KeyList gives "SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 2". This holds as
    // long as the FOR's own IN is the first in the block and its closing bracket stands one blank
    // before LOOP; inner IN lists, as in Assignment, come later and stay part of the query.
    const QString text = QString::fromUtf8(block);
    const qsizetype open = text.indexOf(QLatin1String("IN (")) + 4;
    const qsizetype close = text.indexOf(QLatin1String(") LOOP"));
    return text.mid(open, close - open);
}

// Runs an insert for I = 1 .. n in one transaction.
void Fill(Connection &c, const QString &sql, int n)
{
    // One transaction for the whole fill, instead of a commit for each of its thousands of rows.
    c.StartTransaction();
    auto st = c.Prepare(sql);
    for (int i = 1; i <= n; ++i) {
        st->Bind(QStringLiteral("I"), i);
        st->Step();
        // Brings the prepared statement back to its start, so that the next number can be bound
        // and stepped without preparing again.
        st->Reset();
    }
    c.Commit();
}

// Goes by the names the statement asks for, so one set of values serves both the whole block and
// the query cut out of it. Keys in binds must be in capitals; a name not found there is bound to
// an empty QVariant.
void Bind(Statement &st, const QHash<QString, QVariant> &binds)
{
    for (const QString &p : st.ParamNames())
        st.Bind(p, binds.value(p.toUpper()));
}

} // namespace

int main()
{
    // Declared first and so destroyed last: the folder with the master file and the settings
    // outlives the connections.
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("master.db"));
    {
        // The inner scope matters: QSettings writes its file at the latest when it is destroyed,
        // so the link's path is on disk before ORLEX_CONFIG points to it and the databases are
        // opened.
        QSettings settings(dir.filePath(QStringLiteral("orlex.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("database_links/MASTER"), master);
    }
    qputenv("ORLEX_CONFIG", dir.filePath(QStringLiteral("orlex.ini")).toUtf8());

    // the suite's procedure that recomputes an item from its boxes: the least of its work
    Routine atualiza;
    atualiza.Name = QStringLiteral("ORLEX_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO");
    atualiza.IsFunction = false;
    atualiza.Params = {QStringLiteral("P_SEQUENCIAL_ITEM_PEDIDO")};
    atualiza.MinArgs = 1;
    // Runs on the connection it is handed and uses the item twice under one parameter name, so a
    // single Bind serves both places.
    atualiza.Call = [](Connection &c, QVector<QVariant> &a) {
        auto st = c.Prepare(QStringLiteral(
            "UPDATE ORLEX_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = (SELECT COUNT(*) FROM "
            "ORLEX_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = :ITEM) WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = :ITEM"));
        st->Bind(QStringLiteral("ITEM"), a.value(0));
        st->Step();
        return QVariant();
    };

    auto m = orlex::suite::OpenSuiteDatabase(master);
    // The key list's block and its C++ side both call this routine by name, so it has to be
    // registered before Measure runs them.
    RoutineRegistry::Instance().Register(atualiza);
    // Items 1 to 9 go to order 1, items 10 to 19 to order 2, and so on. The item numbers 1 to
    // 10,000 are the same as the keys put in list 2 below.
    Fill(*m,
         QStringLiteral("INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, "
                        "SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (:I, TRUNC(:I / 10) + 1, "
                        ":I)"),
         Rows);
    // Lets go of the direct connection to the master; from here on main reaches its rows through
    // the link.
    m.reset();

    auto c = orlex::suite::OpenSuiteDatabase(QStringLiteral(":memory:"));
    c->ExecuteScript(QStringLiteral(R"(
INSERT INTO ORLEX_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (1, 'Setor');
INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE)
  VALUES (1, 'Agente', 'V');
INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, TIPO_AGENTE)
  VALUES (2, 'Outro', 'V');
)"));
    Fill(*c,
         QStringLiteral("INSERT INTO ORLEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, "
                        "SEQUENCIAL_SETOR_VENDA) VALUES (:I, 'Regiao ' || :I, 1)"),
         Rows);
    // Links representative 1 to regions 1 to 20 alone. Representative 2 gets no link, so all
    // 10,000 regions are open to it in the regions loop.
    Fill(*c,
         QStringLiteral("INSERT INTO ORLEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, "
                        "CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT) VALUES (:I, 1, "
                        "1000000 + :I)"),
         20);
    // 10,500 customers in those 20 regions, every 21st blocked by its latest history row
    Fill(*c,
         QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                        "TIPO_PESSOA, SEQUENCIAL_REGIAO_VENDA) VALUES (:I, 'Cliente ' || :I, "
                        "'J', MOD(:I, 20) + 1)"),
         10500);
    // One row per customer, with the customer's number as its id, so it is also the latest one.
    // Customers 21, 42 and so on up to 10,500 get 'B': 10,500 / 21 = 500 blocked.
    Fill(*c,
         QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                        "(ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (:I, :I, "
                        "TO_DATE('01/01/2026', 'dd/mm/yyyy'), DECODE(MOD(:I, 21), 0, 'B', "
                        "'D'))"),
         10500);
    Fill(*c, QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :I)"), Rows);
    const int64_t blocked =
        Count(*c, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                                 "WHERE TIPO = 'B'"));
    // 10,500 less 500 blocked leaves the 10,000 that Measure expects; a change to the fill above
    // is caught here, before anything is measured.
    if (10500 - blocked != Rows) {
        std::fprintf(stderr, "the assignment would take %lld rows\n",
                     static_cast<long long>(10500 - blocked));
        return 1;
    }

    // Region and sector 0 leave both filters off, and type 'V' makes the clause about other 'C'
    // agents false, so what remains is the block history and the representative's own links.
    const QHash<QString, QVariant> assign{{QStringLiteral("CODIGO_REPRESENTANTE"), 1},
                                          {QStringLiteral("REGIAO_VENDA"), 0},
                                          {QStringLiteral("SETOR_VENDA"), 0},
                                          {QStringLiteral("TIPO_AGENTE"), QStringLiteral("V")}};
    const QHash<QString, QVariant> regions{{QStringLiteral("CODIGO_REPRESENTANTE"), 2}};
    // Prepares the text anew on every run, so the cost of Prepare is within the measured time, as
    // it is on the C++ side.
    auto runBlock = [&](const char *text, const QHash<QString, QVariant> &binds) {
        auto st = c->Prepare(QString::fromUtf8(text));
        Bind(*st, binds);
        st->Step();
    };
    // the C++ side: the loop's query read whole, then each row's statements
    auto rowsOf = [&](const char *text, const QHash<QString, QVariant> &binds) {
        auto q = c->Prepare(LoopQuery(text));
        Bind(*q, binds);
        std::vector<QVariant> keys;
        while (q->Step())
            keys.push_back(q->Value(0));
        // All keys are in memory before the first insert or update, so the writes that follow
        // cannot change which rows the loop goes through.
        return keys;
    };

    const std::vector<Loop> loops = {
        {"assignment",
         [&] { c->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_REPRESENTANTE")); },
         [&] { runBlock(Assignment, assign); },
         [&] {
             const auto keys = rowsOf(Assignment, assign);
             // Prepared once per run and outside a transaction; the keys are bound as they came
             // from the query, with no conversion.
             auto insert = c->Prepare(QStringLiteral(
                 "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, "
                 "CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
                 "(ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL, :CLIENTE, :REPRESENTANTE)"));
             for (const QVariant &key : keys) {
                 insert->Bind(QStringLiteral("CLIENTE"), key);
                 insert->Bind(QStringLiteral("REPRESENTANTE"), 1);
                 insert->Step(); // commits by itself, as the block's COMMIT does
                 insert->Reset();
             }
         },
         [&] {
             return Count(*c, QStringLiteral("SELECT COUNT(*) FROM "
                                             "ORLEX_FIN.CLIENTE_REPRESENTANTE"));
         }},
        {"regions",
         [&] {
             // Takes away representative 2's links alone. The 20 of representative 1 must stay,
             // since the assignment finds its customers through them.
             c->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.REGIAO_REPRESENTANTE WHERE "
                                       "CODIGO_REPRESENTANTE = 2"));
         },
         [&] { runBlock(AddRegions, regions); },
         [&] {
             // One transaction around the query and all inserts, as the block has no COMMIT of its
             // own inside the loop.
             c->StartTransaction();
             const auto keys = rowsOf(AddRegions, regions);
             auto insert = c->Prepare(QStringLiteral(
                 "INSERT INTO ORLEX_VEN.V_REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_REPRESENTANT, "
                 "SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES "
                 "(ORLEX_FIN.SQ_REGIAO_REPRESENTANTE.NEXTVAL, :REGIAO, :REPRESENTANTE)"));
             for (const QVariant &key : keys) {
                 insert->Bind(QStringLiteral("REGIAO"), key);
                 insert->Bind(QStringLiteral("REPRESENTANTE"), 2);
                 insert->Step();
                 insert->Reset();
             }
             c->Commit();
         },
         [&] {
             // The filter keeps representative 1's 20 links out of the count, which would
             // otherwise be 10,020.
             return Count(*c, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.REGIAO_REPRESENTANTE "
                                             "WHERE CODIGO_REPRESENTANTE = 2"));
         }},
        {"key list",
         [&] {
             // Sets every item back, whatever the last run did, since the count below goes by
             // EXPEDIDO = 1.
             c->Execute(QStringLiteral("UPDATE ORLEX_VEN.ITEM_PEDIDO@MASTER SET EXPEDIDO = 0"));
         },
         [&] { runBlock(KeyList, {}); },
         [&] {
             c->StartTransaction();
             const auto keys = rowsOf(KeyList, {});
             auto update = c->Prepare(
                 QStringLiteral("UPDATE ORLEX_VEN.ITEM_PEDIDO@MASTER SET EXPEDIDO = 1 WHERE "
                                "SEQUENCIAL_ITEM_PEDIDO = :ITEM"));
             // The procedure is called through a small block of its own, prepared once and stepped
             // per key after the item's update, in the same order as in the measured block.
             auto call = c->Prepare(QStringLiteral(
                 "BEGIN ORLEX_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(:ITEM); END;"));
             for (const QVariant &key : keys) {
                 update->Bind(QStringLiteral("ITEM"), key);
                 update->Step();
                 update->Reset();
                 call->Bind(QStringLiteral("ITEM"), key);
                 call->Step();
                 call->Reset();
             }
             c->Commit();
         },
         [&] {
             return Count(*c, QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ITEM_PEDIDO@MASTER "
                                             "WHERE EXPEDIDO = 1"));
         }},
    };
    for (const Loop &loop : loops)
        Measure(loop, 5);
    // The lambdas in loops hold c by reference, so the connection may go only after the last
    // Measure.
    c.reset();
    return 0;
}
