/*
 * Loads one database from several threads, then compares the stored totals with what the threads
 * counted. RunDeskLoad commits fresh shared rows, opens one desk per session and lets each loop on
 * its own thread. An action reads its rows, changes them in cached updates, pauses, and saves in
 * one short transaction. A refused save unwinds to the retry loop, which starts again from a new
 * read. Each desk raises its own tally after a commit, without locks; the tallies are merged once
 * the threads are joined, and the desks are dropped before the final check.
 */
#include "tests/support/DeskLoad.h"

#include "platform/db/DBTables.h"
#include "platform/db/RowConflicts.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/QueryValue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>

namespace orlex::test {

namespace {

using orlex::engine::Connection;

// The shared rows: keys above the suite's demo data.
constexpr int Company = 9001;
constexpr int WriteOffKind = 901;
// Instruction draws from these codes with Pick(Instructions), so it uses 9001 to 9003, the rows
// that WriteRows inserts.
constexpr int FirstInstruction = 9001, Instructions = 3;
constexpr long long FirstCustomer = 900001, FirstTitle = 900001;

// How many failures a run keeps (the first ones).
constexpr int KeptFailures = 20;

// The two vectors run in parallel: Titles[i] holds the titles of Customers[i]. WriteRows fills
// them before the threads start and nothing changes them afterwards, so the desks read them
// without a lock.
struct Rows {
    std::vector<long long> Customers;
    std::vector<std::vector<long long>> Titles; // of each customer
};

// What one session says it wrote.
struct Tally {
    std::map<long long, long long> Blocks;       // customer: history rows
    std::map<long long, long long> Instructions; // title: instructions
    std::map<long long, long long> PaidCents;    // title: the settlements' lines
    long long Comments = 0;
    DeskLoadResult Counts;
};

QVariant Value(Connection &c, const QString &sql, const QHash<QString, QVariant> &binds = {})
{
    return ValueOf(c, sql, binds);
}

long long Cents(double value)
{
    return std::llround(value * 100.0);
}

// The shared rows written again: what an earlier run on the same database wrote goes first.
Rows WriteRows(Connection &c, const DeskLoadSettings &s)
{
    // The ranges are open upwards, so rows left by an earlier run with more customers or titles go
    // too. Any other data at or above these keys would be deleted with them.
    const QString titles = QStringLiteral("SEQUENCIAL_TITULO_RECEBER >= %1").arg(FirstTitle);
    const QString customers = QStringLiteral("CODIGO_CLIENTE >= %1").arg(FirstCustomer);
    c.StartTransaction();
    // The order matters: rows that refer to a title go before the titles, the titles and block
    // history before the customers, and the instruction codes, write-off kind and company last,
    // when nothing written here refers to them any more.
    for (const QString &sql : {
             QStringLiteral("DELETE FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER WHERE ") + titles,
             QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_TITULO WHERE ") + titles,
             QStringLiteral("DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE ") + titles,
             QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER WHERE ") + titles,
             QStringLiteral("DELETE FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ") + customers,
             QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE WHERE ") + customers,
             QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_COBRANCA WHERE "
                            "CODIGO_INSTRUCAO_COBRANCA >= %1")
                 .arg(FirstInstruction),
             QStringLiteral("DELETE FROM ORLEX_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = %1")
                 .arg(WriteOffKind),
             QStringLiteral("DELETE FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1").arg(Company),
         })
        c.Execute(sql);
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, "
                             "PARTICIPA_CREDITO_COBRANCA) VALUES (%1, 'Cooperativa da carga', 1)")
                  .arg(Company));
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, "
                             "TIPO, RECEBER) VALUES (%1, 'Recebimento em carteira', 'N', 1)")
                  .arg(WriteOffKind));
    for (int i = 0; i < Instructions; ++i)
        c.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA "
                           "(CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (%1, 'Instrução %2')")
                .arg(FirstInstruction + i)
                .arg(i + 1));
    // The counters and balances below start at 0 with no detail rows, which is what lets Check
    // compare them directly with row counts and sums. A block counter of 0 is even, so a
    // customer's first action is a block.
    Rows rows;
    long long title = FirstTitle;
    for (int i = 0; i < s.Customers; ++i) {
        const long long customer = FirstCustomer + i;
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                                 "TIPO_PESSOA, LIMITE_PEDIDO, LIMITE_CREDITO) "
                                 "VALUES (%1, 'Cliente %2 da carga', 'J', 0, 50000)")
                      .arg(customer)
                      .arg(i + 1));
        rows.Customers.push_back(customer);
        rows.Titles.emplace_back();
        // The title key runs on across customers: with 2 customers of 2 titles, the first gets
        // 900001 and 900002, the second 900003 and 900004. The marker %1 stands twice in the
        // statement and one arg call fills both, so the title's number is its key.
        for (int t = 0; t < s.TitlesPerCustomer; ++t, ++title) {
            c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER "
                                     "(SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                                     "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
                                     "VALOR_RECEBIDO, NUMERO_COBRANCA) VALUES (%1, %2, %3, "
                                     "'%1', :EMISSAO, :VENCIMENTO, 1000000, 0, 0)")
                          .arg(title)
                          .arg(Company)
                          .arg(customer),
                      {{QStringLiteral("EMISSAO"), EncodeDate(2026, 1, 5)},
                       {QStringLiteral("VENCIMENTO"), EncodeDate(2026, 2, 5)}});
            rows.Titles.back().push_back(title);
        }
    }
    // Committed before RunDeskLoad opens the other sessions, which could not see the rows
    // otherwise.
    c.Commit();
    return rows;
}

// A data set of the workstation's database, with cached updates and its update object.
struct Screen {
    std::unique_ptr<TUpdateSQL> Update;
    std::unique_ptr<TQuery> Q;

    // An empty modify or insert text means that the screen makes no change of that kind: the
    // comment screen only appends, the others only edit. The database is found by name, so the
    // desk's TDatabase must already carry that name.
    Screen(const QString &database, const QString &select, const QString &modify,
           const QString &insert = QString())
    {
        Update = std::make_unique<TUpdateSQL>();
        Update->ModifySQL()->SetText(modify);
        Update->InsertSQL()->SetText(insert);
        Q = std::make_unique<TQuery>();
        Q->SetDatabaseName(database);
        Q->SQL()->SetText(select);
        Q->SetCachedUpdates(true);
        Q->SetUpdateObject(Update.get());
    }
    ~Screen()
    {
        // The query holds a plain pointer to the update object, so it has to go first.
        Q.reset();
        Update.reset();
    }
    TField *Field(const char *name) const { return Q->FieldByName(QString::fromLatin1(name)); }
    void Open(const char *param, long long key)
    {
        // Keys are bound as doubles, which hold whole numbers exactly up to 2^53, far above the
        // keys used here.
        Q->ParamByName(QString::fromLatin1(param))->SetAsFloat(double(key));
        Q->Open();
    }
};

// One workstation: its database object and session, made and dropped on the main thread, its
// loop on a thread of its own.
class Desk {
public:
    // Keeps references to the rows and settings, which must outlive the desk. The generator's seed
    // mixes the run's seed with the desk number, so desks draw different sequences: seed 1 gives
    // 7922 for desk 3. The retry pauses draw from the same generator, so the rows drawn later also
    // depend on how often the desk was refused.
    Desk(int number, std::shared_ptr<Connection> session, const Rows &rows,
         const DeskLoadSettings &settings)
        : FRows(rows), FSettings(settings), FRandom(settings.Seed * 7919u + unsigned(number)),
          FNumber(number)
    {
        // The name must differ for each desk, since every data set of the desk reaches its session
        // through it. Desk 1 is Mesa_01 with the user MESA01.
        FName = QStringLiteral("Mesa_%1").arg(number, 2, 10, QLatin1Char('0'));
        // Set before the session is moved into the database object below; after the move this
        // pointer is empty.
        session->Context().User = QStringLiteral("MESA%1").arg(number, 2, 10, QLatin1Char('0'));
        FDb = std::make_unique<TDatabase>();
        FDb->SetDatabaseName(FName);
        FDb->SetHandle(std::move(session));
    }
    ~Desk() { FDb.reset(); }

    // Written by the desk's own thread during Run and read by the calling thread after the join,
    // so it needs no lock.
    Tally Result;

    bool InTransaction() const { return FDb->InTransaction(); }

    // Loops until the flag is set or the action bound is reached, with 0 as no bound. The flag is
    // looked at between actions, so one under way finishes with its retries and the run may last a
    // little longer than its time. An unexpected error is recorded and the loop goes on; such an
    // action counts neither as done nor as told.
    void Run(const std::atomic<bool> &stop)
    {
        // Relaxed order is enough: the flag carries no other data, and the results are handed over
        // by the join.
        for (int done = 0; !stop.load(std::memory_order_relaxed) &&
                           (FSettings.ActionsPerSession == 0 || done < FSettings.ActionsPerSession);
             ++done) {
            // Desks start at different points of the cycle: desk 1 begins with a comment, desk 2
            // with an instruction, desk 3 with a settlement and desk 4 with a block.
            const int action = (FNumber + done) % DeskLoadResult::ActionCount;
            try {
                if (Try(action))
                    ++Result.Counts.Done[action];
                else
                    ++Result.Counts.Told;
            } catch (const Exception &e) {
                Fail(QStringLiteral("%1, %2: %3")
                         .arg(FName, QLatin1String(DeskLoadResult::ActionName(action)),
                              e.Message()));
            } catch (const std::exception &e) {
                Fail(QStringLiteral("%1, %2: %3")
                         .arg(FName, QLatin1String(DeskLoadResult::ActionName(action)),
                              QString::fromLocal8Bit(e.what())));
            }
        }
    }

private:
    const Rows &FRows;
    const DeskLoadSettings &FSettings;
    std::mt19937 FRandom;
    int FNumber;
    QString FName;
    std::unique_ptr<TDatabase> FDb;

    // Draws from 0 to n - 1. n must be at least 1, because the distribution requires a lower bound
    // not above the upper one; a run therefore needs at least one customer, and a settlement at
    // least two titles.
    int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(FRandom)); }

    // The limit holds for each desk on its own. The merged list of 4 desks can reach 80 entries,
    // and the final check adds its own after that.
    void Fail(const QString &what)
    {
        if (Result.Counts.Failures.size() < KeptFailures)
            Result.Counts.Failures << what;
    }

    // Called after the reading and before the save's transaction, so a longer pause gives other
    // desks more time to change the same row without holding a lock meanwhile.
    void Think()
    {
        if (FSettings.ThinkMicroseconds > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(FSettings.ThinkMicroseconds));
    }

    // The save of a record window: in a transaction of its own, rolled back whole on failure.
    template <class Fn> void Save(Fn &&write)
    {
        FDb->StartTransaction();
        try {
            write();
            FDb->Commit();
        } catch (...) {
            // Commit itself may have thrown, and the transaction may be over by then; rolling back
            // is tried only while one is open.
            if (FDb->InTransaction())
                FDb->Rollback();
            // Passed on so that Try can tell a refusal from an error. It also skips the caller's
            // CommitUpdates and tally, so a save that was undone is not counted as written.
            throw;
        }
    }

    // One action, tried again from its reading while another session's change, lock or
    // deadlock refuses it; false when it is still refused after its tries.
    bool Try(int action)
    {
        // Each refused attempt adds one to a cause and then one to either Tries or, through Run,
        // Told. So Conflicts + LockWaits + Deadlocks equals Tries + Told: an action refused 3
        // times with Tries at 3 gives 3 causes, 2 retries and 1 told.
        for (int attempt = 1;; ++attempt) {
            try {
                // The action's screens and queries are local to it, so an exception destroys them
                // with their cached changes. The next attempt draws its rows anew and may land on
                // another customer or title.
                Act(action);
                return true;
            } catch (const EUpdateConflict &) {
                ++Result.Counts.Conflicts;
            } catch (const EDatabaseError &e) {
                // Error 54 is counted as a lock wait and 60 as a deadlock. Any other database
                // error is no sign of contention and leaves the loop to be recorded by Run as a
                // failure.
                if (e.ErrorCode() == 54)
                    ++Result.Counts.LockWaits;
                else if (e.ErrorCode() == 60)
                    ++Result.Counts.Deadlocks;
                else
                    throw;
            }
            if (attempt >= FSettings.Tries)
                return false;
            ++Result.Counts.Tries;
            // a short pause that grows with the tries, so that the sessions that met part
            const int most = std::min(1 << std::min(attempt, 10), 2000);
            // After the first refusal the pause is 100 to 119 microseconds (most is 2, drawn from
            // 20). The bound doubles with each attempt up to the tenth, where most is 1024 and the
            // pause at most 10339 microseconds. The random part keeps two desks that collided from
            // coming back in step.
            std::this_thread::sleep_for(std::chrono::microseconds(100 + Pick(most * 10)));
        }
    }

    void Act(int action)
    {
        // A new action in the enum needs a case here and in ActionName; without one it would run,
        // and be named, as a settlement.
        switch (action) {
        case DeskLoadResult::Block:
            return BlockOrUnblock();
        case DeskLoadResult::Comment:
            return Comment();
        case DeskLoadResult::Instruction:
            return Instruction();
        default:
            return Settlement();
        }
    }

    // The desk's block or unblock of a customer: a counter of the customer's row goes up by one
    // (LIMITE_PEDIDO, a plain number that no rule of the schema ties to another table), and the
    // history row keeps the counter it followed (a block from an even one).
    void BlockOrUnblock()
    {
        const long long customer = FRows.Customers[size_t(Pick(int(FRows.Customers.size())))];
        // The UPDATE finds the row by its key alone and writes a value computed from the earlier
        // read, so the statement by itself would overwrite another desk's step. The run relies on
        // ApplyUpdates to refuse a row changed since it was read, and Check shows it if that
        // fails.
        Screen s(FName,
                 QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, LIMITE_PEDIDO "
                                "FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
                 QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET LIMITE_PEDIDO = "
                                ":LIMITE_PEDIDO WHERE CODIGO_CLIENTE = "
                                ":OLD_CODIGO_CLIENTE"));
        s.Open("CLIENTE", customer);
        const long long before = s.Field("LIMITE_PEDIDO")->AsInteger();
        // An even counter means unblocked. From 4 the desk blocks, writes 5 and a row of type B
        // with previous counter 4; from 5 it unblocks, writes 6 and a row of type D with previous
        // counter 5. Check tests this same pairing in SQL.
        const bool block = before % 2 == 0;
        s.Q->Edit();
        s.Field("LIMITE_PEDIDO")->SetAsFloat(double(before + 1));
        // With cached updates, Post keeps the change in the data set; the database sees it at
        // ApplyUpdates.
        s.Q->Post();
        Think();
        TQuery history;
        history.SetDatabaseName(FName);
        history.SQL()->SetText(QStringLiteral(
            "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
            "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO,\n"
            "   SEQUENCIAL_SITUACAO_ANTERIOR)\n"
            "VALUES (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, :MOTIVO, :TIPO,\n"
            "   :CODIGO_CLIENTE, TRIM(USER), :TIPO_MOTIVO, :ANTERIOR)"));
        history.ParamByName(QStringLiteral("MOTIVO"))
            ->SetAsString(block ? QStringLiteral("INADIMPLENTE") : QStringLiteral("LIBERADO"));
        history.ParamByName(QStringLiteral("TIPO"))
            ->SetAsString(block ? QStringLiteral("B") : QStringLiteral("D"));
        history.ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(double(customer));
        history.ParamByName(QStringLiteral("TIPO_MOTIVO"))->SetAsInteger(block ? 2 : 0);
        history.ParamByName(QStringLiteral("ANTERIOR"))->SetAsFloat(double(before));
        // The counter and its history row go in one transaction. When the counter's update is
        // refused, the history insert is not reached and nothing of the attempt stays.
        Save([&] {
            s.Q->ApplyUpdates();
            history.ExecSQL();
        });
        // The cached change is dropped after the database's commit, and the tally goes up last, so
        // that it counts saves that are really stored.
        s.Q->CommitUpdates();
        ++Result.Blocks[customer];
    }

    // Draws a customer, then one of its titles. Customers all have the same number of titles, so
    // every title is equally likely.
    long long AnyTitle()
    {
        const auto &titles = FRows.Titles[size_t(Pick(int(FRows.Titles.size())))];
        return titles[size_t(Pick(int(titles.size())))];
    }

    // A comment on a title, as the desk's comment window writes it.
    void Comment()
    {
        const long long title = AnyTitle();
        Screen s(
            FName,
            QStringLiteral("SELECT C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA, C.COMENTARIO,\n"
                           "       C.USUARIO, C.ID_COMENTARIO_TITULO_RECEBER,\n"
                           "       C.SEQUENCIAL_TITULO_RECEBER, C.ID_OCORRENCIA_TITULO_RECEBER,\n"
                           "       C.SEQUENCIAL_CHEQUE_PRE, C.ID_PARAM_REGUA_COBRANCA_ROTINA\n"
                           "  FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER C\n"
                           " WHERE C.SEQUENCIAL_TITULO_RECEBER = :TITULO\n"
                           " ORDER BY C.DATA_OCORRENCIA DESC, C.ID_COMENTARIO_TITULO_RECEBER DESC"),
            QString(),
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER\n"
                "  (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO,\n"
                "   DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, USUARIO, ID_OCORRENCIA_TITULO_RECEBER,\n"
                "   SEQUENCIAL_CHEQUE_PRE, ID_PARAM_REGUA_COBRANCA_ROTINA)\n"
                "VALUES\n"
                "  (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :COMENTARIO,\n"
                "   :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA, :USUARIO, "
                ":ID_OCORRENCIA_TITULO_RECEBER,\n"
                "   :SEQUENCIAL_CHEQUE_PRE, :ID_PARAM_REGUA_COBRANCA_ROTINA)"));
        s.Open("TITULO", title);
        // The key is fetched outside the save's transaction, before the row is appended. A refused
        // attempt leaves its number unused, so gaps in the keys are normal; Check counts rows and
        // does not look at the keys.
        TQuery key;
        key.SetDatabaseName(FName);
        key.SQL()->SetText(
            QStringLiteral("SELECT ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER.NEXTVAL FROM DUAL"));
        key.Open();
        const double id = key.Fields(0)->AsFloat();
        key.Close();
        s.Q->Append();
        const TDateTime now = Now();
        s.Field("ID_COMENTARIO_TITULO_RECEBER")->SetAsFloat(id);
        s.Field("SEQUENCIAL_TITULO_RECEBER")->SetAsFloat(double(title));
        s.Field("COMENTARIO")
            ->SetAsString(QStringLiteral("Cliente prometeu pagar; ligar de novo (%1)").arg(FName));
        s.Field("DATA_OCORRENCIA")->SetAsDateTime(now);
        s.Field("DATA_PROX_OCORRENCIA")->SetAsDateTime(now + 3);
        s.Field("USUARIO")->SetAsString(FDb->Handle()->Context().User);
        s.Q->Post();
        Think();
        Save([&] { s.Q->ApplyUpdates(); });
        s.Q->CommitUpdates();
        ++Result.Comments;
    }

    // A collection instruction of a title: the instruction's row, and the title's count of
    // its collection instructions up by one.
    void Instruction()
    {
        const long long title = AnyTitle();
        Screen s(FName,
                 QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, NUMERO_COBRANCA "
                                "FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "
                                ":TITULO"),
                 QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_COBRANCA = "
                                ":NUMERO_COBRANCA WHERE SEQUENCIAL_TITULO_RECEBER = "
                                ":OLD_SEQUENCIAL_TITULO_RECEBER"));
        s.Open("TITULO", title);
        s.Q->Edit();
        // Computed from the value read by this attempt, so two desks that read the same count
        // would both write the same next one. The save must be refused for the later of them, or
        // the title's count falls behind its instruction rows.
        s.Field("NUMERO_COBRANCA")->SetAsFloat(s.Field("NUMERO_COBRANCA")->AsFloat() + 1);
        s.Q->Post();
        Think();
        TQuery row;
        row.SetDatabaseName(FName);
        row.SQL()->SetText(QStringLiteral(
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO\n"
            "  (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,\n"
            "   SEQUENCIAL_TITULO_RECEBER, DATA, OBSERVACAO, DATA_CRIACAO, USUARIO_CRIACAO)\n"
            "VALUES (ORLEX_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, :INSTRUCAO, :TITULO, SYSDATE,\n"
            "   :OBSERVACAO, SYSDATE, TRIM(USER))"));
        row.ParamByName(QStringLiteral("INSTRUCAO"))
            ->SetAsFloat(double(FirstInstruction + Pick(Instructions)));
        row.ParamByName(QStringLiteral("TITULO"))->SetAsFloat(double(title));
        row.ParamByName(QStringLiteral("OBSERVACAO"))->SetAsString(FName);
        Save([&] {
            s.Q->ApplyUpdates();
            row.ExecSQL();
        });
        s.Q->CommitUpdates();
        ++Result.Instructions[title];
    }

    // A settlement of two titles of one customer, in either order: each title's line, and
    // its balance received up by the line's value.
    void Settlement()
    {
        const auto &titles = FRows.Titles[size_t(Pick(int(FRows.Titles.size())))];
        const int first = Pick(int(titles.size()));
        // Adds 1 to n - 1 steps around the list, so the second title is never the first. With 3
        // titles and first = 2, the draw gives (2 + 1 + 0) % 3 = 0 or (2 + 1 + 1) % 3 = 1; with 2
        // titles it is the other one.
        const int second = (first + 1 + Pick(int(titles.size()) - 1)) % int(titles.size());
        // One title's half of the settlement. The screen and the line are held by pointer because
        // they are made in the loop and must live on through the save and the CommitUpdates after
        // it.
        struct Part {
            long long Title;
            long long Cents;
            std::unique_ptr<Screen> S;
            std::unique_ptr<TQuery> Line;
        };
        Part parts[2];
        for (int i = 0; i < 2; ++i) {
            Part &p = parts[i];
            p.Title = titles[size_t(i == 0 ? first : second)];
            // From 0.01 to 500.00, against a title value of 1000000, so at least 2000 settlements
            // of one title pass before its balance can reach that value.
            p.Cents = 1 + Pick(50000);
            p.S = std::make_unique<Screen>(
                FName,
                QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO FROM "
                               "ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "
                               ":TITULO"),
                QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = "
                               ":VALOR_RECEBIDO WHERE SEQUENCIAL_TITULO_RECEBER = "
                               ":OLD_SEQUENCIAL_TITULO_RECEBER"));
            p.S->Open("TITULO", p.Title);
            p.S->Q->Edit();
            // The sum is made in whole cents so that rounding errors do not build up over many
            // settlements: 12.34 received and a line of 150 cents give 1234 + 150 = 1384, stored
            // as 13.84.
            const long long received = Cents(p.S->Field("VALOR_RECEBIDO")->AsFloat());
            p.S->Field("VALOR_RECEBIDO")->SetAsFloat(double(received + p.Cents) / 100.0);
            p.S->Q->Post();
            p.Line = std::make_unique<TQuery>();
            p.Line->SetDatabaseName(FName);
            p.Line->SQL()->SetText(QStringLiteral(
                "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA\n"
                "  (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,\n"
                "   ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, OBSERVACAO)\n"
                "VALUES (:SEQUENCIAL_TITULO_RECEBER, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,\n"
                "   :VALOR_LIQUIDO, 0, 0, 0, 0, :DATA, :OBSERVACAO)"));
            p.Line->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                ->SetAsFloat(double(p.Title));
            p.Line->ParamByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->SetAsInteger(WriteOffKind);
            // Gross and net are equal because the additions and discounts are all 0. Check sums
            // the net value.
            p.Line->ParamByName(QStringLiteral("VALOR_BRUTO"))->SetAsFloat(double(p.Cents) / 100.0);
            p.Line->ParamByName(QStringLiteral("VALOR_LIQUIDO"))
                ->SetAsFloat(double(p.Cents) / 100.0);
            p.Line->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(Date());
            p.Line->ParamByName(QStringLiteral("OBSERVACAO"))->SetAsString(FName);
        }
        Think();
        Save([&] {
            // Saved in the order drawn, not by key. Two desks that settle the same pair in
            // opposite orders can each hold the title that the other needs; the one refused for it
            // rolls back both halves and starts again.
            for (Part &p : parts) {
                p.S->Q->ApplyUpdates();
                p.Line->ExecSQL();
            }
        });
        for (Part &p : parts) {
            p.S->Q->CommitUpdates();
            Result.PaidCents[p.Title] += p.Cents;
        }
    }
};

// A key missing from the target starts at 0, so desks that wrote to different rows combine
// correctly. Seconds is left out, as the run's time is measured once for all desks and is not a
// sum.
void Merge(Tally &into, const Tally &from)
{
    for (const auto &[k, v] : from.Blocks)
        into.Blocks[k] += v;
    for (const auto &[k, v] : from.Instructions)
        into.Instructions[k] += v;
    for (const auto &[k, v] : from.PaidCents)
        into.PaidCents[k] += v;
    into.Comments += from.Comments;
    DeskLoadResult &r = into.Counts;
    const DeskLoadResult &f = from.Counts;
    for (int a = 0; a < DeskLoadResult::ActionCount; ++a)
        r.Done[a] += f.Done[a];
    r.Tries += f.Tries;
    r.Conflicts += f.Conflicts;
    r.LockWaits += f.LockWaits;
    r.Deadlocks += f.Deadlocks;
    r.Told += f.Told;
    r.Failures += f.Failures;
}

// The database against what the sessions wrote.
void Check(Connection &c, const Rows &rows, const Tally &t, QStringList &failures)
{
    auto number = [&](const QString &sql, long long key) {
        return Value(c, sql, {{QStringLiteral("K"), double(key)}}).toLongLong();
    };
    // Reports all the values when one differs from the first, in the order given. For customer
    // 900001 with the values 5, 6, 5 and 6 the line ends in "900001: 5/6/5/6".
    auto differ = [&](const QString &what, long long key, const QList<long long> &values) {
        for (long long v : values)
            if (v != values.first()) {
                QStringList shown;
                for (long long x : values)
                    shown << QString::number(x);
                failures << QStringLiteral("%1 %2: %3").arg(what).arg(key).arg(shown.join(u'/'));
                return;
            }
    };
    for (long long customer : rows.Customers) {
        // Looked up with count first, because a customer that no desk wrote to has no entry and
        // at() would throw; it must then show 0 everywhere.
        const long long written = t.Blocks.count(customer) ? t.Blocks.at(customer) : 0;
        // the counter, its history rows, the distinct counters they followed, what was written
        differ(QStringLiteral("customer's block counter / history rows / distinct previous "
                              "counters / blocks written, customer"),
               customer,
               {number(QStringLiteral("SELECT LIMITE_PEDIDO FROM ORLEX_FIN.CLIENTE "
                                      "WHERE CODIGO_CLIENTE = :K"),
                       customer),
                number(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                                      "WHERE CODIGO_CLIENTE = :K"),
                       customer),
                number(QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIAL_SITUACAO_ANTERIOR) FROM "
                                      "ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE "
                                      "= :K"),
                       customer),
                written});
        const long long wrongKind =
            number(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE "
                                  "WHERE CODIGO_CLIENTE = :K AND TIPO <> CASE WHEN "
                                  "MOD(SEQUENCIAL_SITUACAO_ANTERIOR, 2) = 0 THEN 'B' ELSE 'D' "
                                  "END"),
                   customer);
        if (wrongKind != 0)
            failures << QStringLiteral("customer %1: %2 history rows of the wrong kind")
                            .arg(customer)
                            .arg(wrongKind);
    }
    for (const auto &titles : rows.Titles)
        for (long long title : titles) {
            const long long instructions =
                t.Instructions.count(title) ? t.Instructions.at(title) : 0;
            differ(QStringLiteral("title's collection count / instructions / instructions "
                                  "written, title"),
                   title,
                   {number(QStringLiteral("SELECT NUMERO_COBRANCA FROM ORLEX_FIN.TITULO_RECEBER "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
                           title),
                    number(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO WHERE "
                                          "SEQUENCIAL_TITULO_RECEBER = :K"),
                           title),
                    instructions});
            const long long paid = t.PaidCents.count(title) ? t.PaidCents.at(title) : 0;
            differ(QStringLiteral("title's balance received / sum of its lines / paid, in "
                                  "cents, title"),
                   title,
                   {Cents(Value(c,
                                QStringLiteral("SELECT VALOR_RECEBIDO FROM "
                                               "ORLEX_FIN.TITULO_RECEBER WHERE "
                                               "SEQUENCIAL_TITULO_RECEBER = :K"),
                                {{QStringLiteral("K"), double(title)}})
                              .toDouble()),
                    Cents(Value(c,
                                QStringLiteral("SELECT NVL(SUM(VALOR_LIQUIDO), 0) FROM "
                                               "ORLEX_FIN.RECEBIMENTO_FATURA WHERE "
                                               "SEQUENCIAL_TITULO_RECEBER = :K"),
                                {{QStringLiteral("K"), double(title)}})
                              .toDouble()),
                    paid});
        }
    // Compared as one total and not by title, since the desks keep a single count of comments.
    // WriteRows removed the comments of this key range, so the stored count starts from 0.
    differ(QStringLiteral("comments / comments written, of the titles from"), FirstTitle,
           {number(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER "
                                  "WHERE SEQUENCIAL_TITULO_RECEBER >= :K"),
                   FirstTitle),
            t.Comments});
}

} // namespace

const char *DeskLoadResult::ActionName(int action)
{
    switch (action) {
    case Block:
        return "block or unblock";
    case Comment:
        return "comment";
    case Instruction:
        return "collection instruction";
    default:
        return "settlement";
    }
}

// Counts completed actions only; those told or ended by an unexpected error are not in it, nor in
// the rate that the summary prints.
long long DeskLoadResult::Actions() const
{
    long long n = 0;
    for (long long d : Done)
        n += d;
    return n;
}

DeskLoadResult RunDeskLoad(Connection &first, const OpenSession &open,
                           const DeskLoadSettings &settings)
{
    const Rows rows = WriteRows(first, settings);
    std::vector<std::unique_ptr<Desk>> desks;
    // The desks are made here one after another, so sessions are opened on the calling thread,
    // before the clock starts.
    for (int i = 0; i < settings.Sessions; ++i)
        desks.push_back(std::make_unique<Desk>(i + 1, open(), rows, settings));
    std::atomic<bool> stop{false};
    std::atomic<int> finished{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (auto &d : desks)
        threads.emplace_back([&stop, &finished, desk = d.get()] {
            desk->Run(stop);
            ++finished;
        });
    if (settings.Seconds > 0) {
        const auto until = start + std::chrono::duration<double>(settings.Seconds);
        // Ends early when all desks have reached their action bound, so a run with both bounds
        // does not wait out its time. With no time bound the joins below do the waiting.
        while (std::chrono::steady_clock::now() < until && finished < settings.Sessions)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    }
    for (std::thread &t : threads)
        t.join();
    Tally all;
    // Taken after the joins, so it includes the actions that were still finishing when the time
    // ran out.
    all.Counts.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto &d : desks) {
        Merge(all, d->Result);
        // Asked before the desks are dropped, as the answer comes from their database objects.
        if (d->InTransaction())
            all.Counts.Failures << QStringLiteral("a session's transaction was left open");
    }
    // Closes the sessions, so the check reads what was committed with no desk still connected.
    desks.clear();
    Check(first, rows, all, all.Counts.Failures);
    return all.Counts;
}

// Each arg call fills the lowest marker left, so the calls must keep the order of the numbers. The
// action names carry no percent sign, which a later call could take for a marker. The rate falls
// back to 0.0 for a run of no duration; 1234 actions in 60 seconds print as 20.6 per second.
QString DeskLoadSummary(const DeskLoadResult &r, const DeskLoadSettings &s)
{
    QStringList done;
    for (int a = 0; a < DeskLoadResult::ActionCount; ++a)
        done << QStringLiteral("%1 %2").arg(r.Done[a]).arg(
            QLatin1String(DeskLoadResult::ActionName(a)));
    return QStringLiteral("%1 actions in %2 s (%3 per second) by %4 sessions on %5 customers of "
                          "%6 titles: %7; %8 tried again (%9 changed by another session, %10 "
                          "lock waits past the time-out, %11 deadlock victims), %12 told")
        .arg(r.Actions())
        .arg(r.Seconds, 0, 'f', 1)
        .arg(r.Seconds > 0 ? double(r.Actions()) / r.Seconds : 0.0, 0, 'f', 1)
        .arg(s.Sessions)
        .arg(s.Customers)
        .arg(s.TitlesPerCustomer)
        .arg(done.join(QStringLiteral(", ")))
        .arg(r.Tries)
        .arg(r.Conflicts)
        .arg(r.LockWaits)
        .arg(r.Deadlocks)
        .arg(r.Told);
}

} // namespace orlex::test
