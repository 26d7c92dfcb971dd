// Two sessions on one database, each with its own data sets, saving rows as the record windows
// do (post, apply the cached updates, commit; on failure roll back and back into edit): a
// second save of a row the first changed or removed is refused with a message naming what
// changed, a save of other fields goes through, and a wait on the other session's lock ends in
// its time-out naming the row. The cases run on the embedded engine (two connections to one
// file) and on the PostgreSQL server (two server sessions).

#include "platform/db/RowConflicts.h"
#include "platform/db/DBTables.h"
#include "platform/db/engine/SqliteAccess.h"
#include "tests/platform/db/engine/pg/EngineChoice.h"
#include "tests/support/TestHelpers.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <thread>

namespace {

using orlex::engine::Connection;
using orlex::test::ErrorOf;

const char *const Tabelas =
    "CREATE TABLE ORLEX_FIN.CLIENTE (\n"
    "  CODIGO_CLIENTE NUMBER(10) NOT NULL,\n"
    "  RAZAO_SOCIAL VARCHAR2(100),\n"
    "  LIMITE_CREDITO NUMBER(15,2),\n"
    "  SEQUENCIAL_SITUACAO_CLIENTE NUMBER(10),\n"
    "  DATA_CADASTRO DATE,\n"
    "  INSCRICAO_ESTADUAL VARCHAR2(20),\n"
    "  CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE)\n"
    ");\n"
    "CREATE TABLE ORLEX_FIN.TITULO_RECEBER (\n"
    "  SEQUENCIAL_TITULO_RECEBER NUMBER(10) NOT NULL,\n"
    "  CODIGO_CLIENTE NUMBER(10),\n"
    "  VALOR NUMBER(15,2),\n"
    "  VALOR_RECEBIDO NUMBER(15,2),\n"
    "  DATA_BAIXA DATE,\n"
    "  USUARIO_BAIXA VARCHAR2(30),\n"
    "  OBSERVACAO VARCHAR2(1024),\n"
    "  CONSTRAINT PK_TITULO_RECEBER PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER)\n"
    ");\n"
    "CREATE TABLE ORLEX_FIN.RECEBIMENTO_FATURA (\n"
    "  SEQUENCIAL_RECEBIMENTO_FATURA NUMBER(10) NOT NULL,\n"
    "  SEQUENCIAL_TITULO_RECEBER NUMBER(10) NOT NULL,\n"
    "  VALOR_LIQUIDO NUMBER(15,2),\n"
    "  DATA DATE,\n"
    "  USUARIO VARCHAR2(30),\n"
    "  OBSERVACAO VARCHAR2(512),\n"
    "  CONSTRAINT PK_RECEBIMENTO_FATURA PRIMARY KEY (SEQUENCIAL_RECEBIMENTO_FATURA)\n"
    ");\n";

// The rows as the tests begin: a customer with a limit in cents and a moment of registration
// that is no whole millisecond, a title of it, and a settlement line of the title.
const char *const Linhas[] = {
    ("INSERT INTO ORLEX_FIN.CLIENTE VALUES (1, 'Agropecuária Serra Azul', 1234.56, NULL, "
     ":cadastro, NULL)"),
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER VALUES (10, 1, 870.1, 0.3, NULL, NULL, NULL)",
    "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA VALUES (100, 10, 0.3, :data, 'JOAO', NULL)",
};

// One register's data set and the statements that write it, as the module writes them.
struct Cadastro {
    const char *Nome;
    const char *Select;
    const char *Insert;
    const char *Modify;
    const char *Delete;
};

// The customer register writes the customer's data but not its situation, which the block
// road writes by a statement of its own.
const Cadastro Cliente{
    "cliente",
    "SELECT /*PRG #4366*/ C.* FROM ORLEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = 1",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (:CODIGO_CLIENTE, "
    ":RAZAO_SOCIAL)",
    "UPDATE /*PRG #4366*/ ORLEX_FIN.CLIENTE SET CODIGO_CLIENTE = :CODIGO_CLIENTE,\n"
    "  RAZAO_SOCIAL = :RAZAO_SOCIAL, LIMITE_CREDITO = :LIMITE_CREDITO,\n"
    "  DATA_CADASTRO = :DATA_CADASTRO\n"
    " WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE",
    "DELETE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE",
};

// A new customer: its insert stores a state registration left empty as '0', its update writes
// the registration as the data set keeps it.
const Cadastro NovoCliente{
    "novo cliente",
    "SELECT C.* FROM ORLEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = 2",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, INSCRICAO_ESTADUAL)\n"
    " VALUES (:CODIGO_CLIENTE, :RAZAO_SOCIAL, NVL(:INSCRICAO_ESTADUAL, '0'))",
    "UPDATE ORLEX_FIN.CLIENTE SET RAZAO_SOCIAL = :RAZAO_SOCIAL,\n"
    "  INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE",
    "",
};

const Cadastro SituacaoCliente{
    "situação do cliente",
    "SELECT CODIGO_CLIENTE, SEQUENCIAL_SITUACAO_CLIENTE FROM ORLEX_FIN.CLIENTE"
    " WHERE CODIGO_CLIENTE = 1",
    "",
    "UPDATE ORLEX_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = :SEQUENCIAL_SITUACAO_CLIENTE"
    " WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE",
    "",
};

// The settlement of a title writes what was received, when and by whom.
const Cadastro Titulo{
    "baixa do título",
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_CLIENTE, T.VALOR, T.VALOR_RECEBIDO,"
    " T.DATA_BAIXA, T.USUARIO_BAIXA, T.OBSERVACAO, C.RAZAO_SOCIAL"
    "  FROM ORLEX_FIN.TITULO_RECEBER T JOIN ORLEX_FIN.CLIENTE C"
    "    ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE WHERE T.SEQUENCIAL_TITULO_RECEBER = 10",
    "",
    "UPDATE ORLEX_FIN.TITULO_RECEBER T\n"
    "   SET VALOR_RECEBIDO = NVL(:VALOR_RECEBIDO, 0.0),\n"
    "       DATA_BAIXA = :DATA_BAIXA, USUARIO_BAIXA = :USUARIO_BAIXA\n"
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER -- o título lido",
    "DELETE FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER ="
    " :OLD_SEQUENCIAL_TITULO_RECEBER",
};

// The title's observation, written by itself.
const Cadastro ObservacaoTitulo{
    "observação do título",
    "SELECT SEQUENCIAL_TITULO_RECEBER, OBSERVACAO FROM ORLEX_FIN.TITULO_RECEBER",
    "",
    "UPDATE ORLEX_FIN.TITULO_RECEBER SET OBSERVACAO = :OBSERVACAO"
    " WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER",
    "",
};

const Cadastro Baixa{
    "linha da baixa",
    "SELECT * FROM ORLEX_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = 100",
    "",
    "UPDATE ORLEX_FIN.RECEBIMENTO_FATURA SET VALOR_LIQUIDO = :VALOR_LIQUIDO, DATA = :DATA,"
    " USUARIO = :USUARIO, OBSERVACAO = :OBSERVACAO"
    " WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :OLD_SEQUENCIAL_RECEBIMENTO_FATURA",
    "DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA"
    " WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :OLD_SEQUENCIAL_RECEBIMENTO_FATURA;",
};

// A workstation: its own database object on its own session, the register's data set with
// cached updates, and the record windows' save.
struct Estacao {
    std::unique_ptr<TDatabase> Db;
    std::unique_ptr<TQuery> Q;
    std::unique_ptr<TUpdateSQL> U;

    Estacao(const QString &nome, std::shared_ptr<Connection> sessao, const Cadastro &c)
    {
        Db = std::make_unique<TDatabase>();
        Db->SetDatabaseName(nome);
        Db->SetHandle(std::move(sessao));
        Q = std::make_unique<TQuery>();
        Q->SetDatabaseName(nome);
        Q->SQL()->SetText(QString::fromUtf8(c.Select));
        Q->SetCachedUpdates(true);
        U = std::make_unique<TUpdateSQL>();
        U->InsertSQL()->SetText(QString::fromUtf8(c.Insert));
        U->ModifySQL()->SetText(QString::fromUtf8(c.Modify));
        U->DeleteSQL()->SetText(QString::fromUtf8(c.Delete));
        Q->SetUpdateObject(U.get());
        Q->Open();
    }
    ~Estacao()
    {
        Q.reset();
        U.reset();
    }
    void Altera(const char *campo, const QVariant &valor)
    {
        if (Q->State() == dsBrowse)
            Q->Edit();
        Q->FieldByName(QString::fromUtf8(campo))->SetValue(valor);
    }
    // Post, apply and commit in a transaction (joined when one is open); on failure the
    // transaction is rolled back and the row goes back into edit, its cache kept (a failed
    // delete cancels the cache, so the row is back as read).
    void Grava(bool exclui = false)
    {
        if (!Db->InTransaction())
            Db->StartTransaction();
        try {
            if (exclui)
                Q->Delete();
            else
                Q->Post();
            Q->ApplyUpdates();
            Db->Commit();
        } catch (...) {
            if (Db->InTransaction())
                Db->Rollback();
            if (exclui)
                Q->CancelUpdates();
            else
                Q->Edit();
            throw;
        }
        Q->CommitUpdates();
    }
    // What the user does after a refusal: gives the changes up and reads the row again.
    void LeNovamente()
    {
        Q->Cancel();
        Q->CancelUpdates();
        Q->Close();
        Q->Open();
    }
};

} // namespace

class DuasSessoes : public EngineChoice {
protected:
    std::shared_ptr<Connection> Outra;
    QTemporaryDir Pasta;

    void SetUp() override
    {
        if (OnServer()) {
            EngineChoice::SetUp();
            if (IsSkipped())
                return;
            Outra = Open();
        } else {
            const QString arquivo = Pasta.filePath(QStringLiteral("orlex.db"));
            C = Connection::Open(arquivo);
            Outra = Connection::Open(arquivo);
        }
        C->Context().User = QStringLiteral("ANA");
        Outra->Context().User = QStringLiteral("BRUNO");
        C->ExecuteScript(QString::fromUtf8(Tabelas));
        Recomeca();
    }
    // The rows as the tests begin.
    void Recomeca()
    {
        for (const char *tabela : {"CLIENTE", "TITULO_RECEBER", "RECEBIMENTO_FATURA"})
            C->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.") + QLatin1String(tabela));
        const QHash<QString, QVariant> momentos{
            {QStringLiteral("cadastro"), 46000.0 + 1.0 / 3.0},
            {QStringLiteral("data"), 46091.5},
        };
        for (const char *linha : Linhas) {
            QHash<QString, QVariant> binds;
            for (auto it = momentos.cbegin(); it != momentos.cend(); ++it)
                if (QString::fromUtf8(linha).contains(u':' + it.key()))
                    binds.insert(it.key(), it.value());
            C->Execute(QString::fromUtf8(linha), binds);
        }
    }
    // Every column of the first row: "<null>", a date as DateTimeToStr writes it, a number
    // in 15 digits, a text as it is; joined by " | ".
    QString Linha(const QString &sql)
    {
        auto q = C->Prepare(sql);
        q->Reset();
        QStringList out;
        if (q->Step())
            for (int c = 0; c < q->ColumnCount(); ++c) {
                const QVariant v = q->Value(c);
                out << (q->IsNull(c) ? QStringLiteral("<null>")
                        : q->ColumnKind(c) == orlex::engine::FieldKind::Date
                            ? DateTimeToStr(v.toDouble())
                        : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                          : v.toString());
            }
        q->Reset();
        return out.join(QStringLiteral(" | "));
    }
    Estacao Primeira(const Cadastro &c) { return Estacao(QStringLiteral("Estacao_A"), C, c); }
    Estacao Segunda(const Cadastro &c) { return Estacao(QStringLiteral("Estacao_B"), Outra, c); }
};

// Both read the row; the first saves; the second's save is refused when its statement writes
// a column the first changed (it would write back the value it read), naming what changed
// and, where the table keeps it, who; nothing of it is written, its row stays in edit with
// what was typed, and after reading the row again it saves. A save whose statement writes
// none of the columns the first changed goes through and keeps the first's change.
TEST_F(DuasSessoes, TheSecondSaveOverAnotherUsersChangeIsRefusedAndBesideItGoesThrough)
{
    struct Valor {
        const char *Campo;
        QVariant V;
    };
    struct Caso {
        const Cadastro *DaPrimeira;
        std::vector<Valor> Primeira;
        const Cadastro *DaSegunda;
        std::vector<Valor> Segunda;
        const char *Recusa; // empty: the second save goes through
        const char *Confere;
        const char *Esperado;
    };
    const QVariant hoje = 46096.0 + 14.0 / 24;
    const char *const recebido =
        "SELECT VALOR_RECEBIDO, DATA_BAIXA, OBSERVACAO FROM ORLEX_FIN.TITULO_RECEBER";
    const Caso casos[] = {
        {&Titulo,
         {{"VALOR_RECEBIDO", 870.4}, {"DATA_BAIXA", hoje}, {"USUARIO_BAIXA", "ANA"}},
         &Titulo,
         {{"VALOR_RECEBIDO", 100.3}},
         "O registro de ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER = 10) foi alterado "
         "por outro usuário desde que foi lido (por ANA): VALOR_RECEBIDO, DATA_BAIXA, "
         "USUARIO_BAIXA. A gravação foi cancelada: leia o registro novamente e refaça a "
         "alteração.",
         recebido,
         "870.4 | 15/03/2026 14:00:00 | <null>"},
        // a field the second did not touch, but its statement writes
        {&Titulo,
         {{"VALOR_RECEBIDO", 870.4}},
         &Titulo,
         {{"DATA_BAIXA", hoje}},
         "O registro de ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER = 10) foi alterado "
         "por outro usuário desde que foi lido: VALOR_RECEBIDO. A gravação foi cancelada: leia "
         "o registro novamente e refaça a alteração.",
         recebido,
         "870.4 | <null> | <null>"},
        {&ObservacaoTitulo,
         {{"OBSERVACAO", "Cliente pediu prorrogação"}},
         &Titulo,
         {{"VALOR_RECEBIDO", 100.3}, {"DATA_BAIXA", hoje}},
         "",
         recebido,
         "100.3 | 15/03/2026 14:00:00 | Cliente pediu prorrogação"},
        {&Titulo,
         {{"VALOR_RECEBIDO", 870.4}, {"DATA_BAIXA", hoje}},
         &ObservacaoTitulo,
         {{"OBSERVACAO", "Segunda"}},
         "",
         recebido,
         "870.4 | 15/03/2026 14:00:00 | Segunda"},
        // a NULL read is compared as NULL
        {&ObservacaoTitulo,
         {{"OBSERVACAO", "Primeira"}},
         &ObservacaoTitulo,
         {{"OBSERVACAO", "Segunda"}},
         "O registro de ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER = 10) foi alterado "
         "por outro usuário desde que foi lido: OBSERVACAO. A gravação foi cancelada: leia o "
         "registro novamente e refaça a alteração.",
         recebido,
         "0.3 | <null> | Primeira"},
        {&Cliente,
         {{"LIMITE_CREDITO", 5000}},
         &Cliente,
         {{"RAZAO_SOCIAL", "Serra Azul"}},
         "O registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE = 1) foi alterado por outro usuário "
         "desde que foi lido: LIMITE_CREDITO. A gravação foi cancelada: leia o registro "
         "novamente e refaça a alteração.",
         "SELECT RAZAO_SOCIAL, LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE",
         "Agropecuária Serra Azul | 5000"},
        // money in cents and a moment that is no whole millisecond compare as stored
        {&SituacaoCliente,
         {{"SEQUENCIAL_SITUACAO_CLIENTE", 2}},
         &Cliente,
         {{"LIMITE_CREDITO", 1500.75}},
         "",
         "SELECT LIMITE_CREDITO, SEQUENCIAL_SITUACAO_CLIENTE, DATA_CADASTRO FROM "
         "ORLEX_FIN.CLIENTE",
         "1500.75 | 2 | 09/12/2025 08:00:00"},
        {&Baixa,
         {{"DATA", 46092.0}, {"USUARIO", "ANA"}},
         &Baixa,
         {{"OBSERVACAO", "Conferida"}},
         "O registro de ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA = 100) foi "
         "alterado por outro usuário desde que foi lido (por ANA): DATA, USUARIO. A gravação "
         "foi cancelada: leia o registro novamente e refaça a alteração.",
         "SELECT DATA, OBSERVACAO FROM ORLEX_FIN.RECEBIMENTO_FATURA",
         "11/03/2026 | <null>"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.DaPrimeira->Nome) + " e " + caso.DaSegunda->Nome + ", " +
                     caso.Segunda.front().Campo);
        Recomeca();
        Estacao a = Primeira(*caso.DaPrimeira), b = Segunda(*caso.DaSegunda);
        for (const Valor &v : caso.Primeira)
            a.Altera(v.Campo, v.V);
        a.Grava();
        for (const Valor &v : caso.Segunda)
            b.Altera(v.Campo, v.V);
        const QString recusa = ErrorOf([&] { b.Grava(); }, {});
        EXPECT_EQ(recusa, QString::fromUtf8(caso.Recusa));
        EXPECT_EQ(Linha(QString::fromUtf8(caso.Confere)), QString::fromUtf8(caso.Esperado));
        EXPECT_FALSE(b.Db->InTransaction());
        if (recusa.isEmpty())
            continue;
        EXPECT_EQ(b.Q->State(), dsEdit);
        const Valor &digitado = caso.Segunda.front();
        EXPECT_EQ(
            orlex::db::CompareValues(b.Q->FieldByName(QString::fromUtf8(digitado.Campo))->Value(),
                                     digitado.V, false),
            0)
            << "what was typed stays";
        EXPECT_TRUE(b.Q->UpdatesPending());
        b.LeNovamente();
        for (const Valor &v : caso.Segunda)
            b.Altera(v.Campo, v.V);
        EXPECT_EQ(ErrorOf([&] { b.Grava(); }, {}), QString());
        // a save after a save, the cache's values as written
        b.Altera(digitado.Campo, digitado.V);
        EXPECT_EQ(ErrorOf([&] { b.Grava(); }, {}), QString());
    }
}

// A statement that makes the value it writes (NVL(:VALOR_RECEBIDO, 0.0)) leaves in the row what
// its expression made of the value the data set keeps: the next save of the row compares the
// column with the value as kept or as the expression makes it, and goes through.
TEST_F(DuasSessoes, ASaveAfterASaveComparesWhatTheStatementWrote)
{
    Estacao b = Segunda(Titulo);
    b.Altera("VALOR_RECEBIDO", QVariant());
    b.Grava();
    EXPECT_EQ(Linha("SELECT VALOR_RECEBIDO FROM ORLEX_FIN.TITULO_RECEBER"), "0");
    EXPECT_TRUE(b.Q->FieldByName(QStringLiteral("VALOR_RECEBIDO"))->IsNull());
    b.Altera("USUARIO_BAIXA", "BRUNO");
    EXPECT_EQ(ErrorOf([&] { b.Grava(); }, {}), QString());
    // another user's 0.5 is still another user's
    C->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0.5");
    b.Altera("USUARIO_BAIXA", "CARLA");
    EXPECT_TRUE(ErrorOf([&] { b.Grava(); }, {}).contains(QStringLiteral("VALOR_RECEBIDO")));
}

// A row this data set inserted holds what the insert's expression made of a value
// (NVL(:INSCRICAO_ESTADUAL, '0') holds '0' for a null): saved again, the column is compared with
// the value as kept or as the insert makes it, and the save goes through; another user's value
// is still another user's.
TEST_F(DuasSessoes, ASaveAfterAnInsertComparesWhatTheInsertWrote)
{
    Estacao b = Segunda(NovoCliente);
    b.Q->Append();
    b.Q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(2);
    b.Q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetAsString(QStringLiteral("NOVO"));
    b.Grava();
    EXPECT_EQ(Linha("SELECT INSCRICAO_ESTADUAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2"),
              "0");
    b.Altera("RAZAO_SOCIAL", "NOVO CLIENTE");
    EXPECT_EQ(ErrorOf([&] { b.Grava(); }, {}), QString());
    EXPECT_EQ(Linha("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2"),
              "NOVO CLIENTE");
    C->Execute("UPDATE ORLEX_FIN.CLIENTE SET INSCRICAO_ESTADUAL = '123' WHERE CODIGO_CLIENTE = 2");
    b.Altera("RAZAO_SOCIAL", "OUTRO NOME");
    EXPECT_TRUE(ErrorOf([&] { b.Grava(); }, {}).contains(QStringLiteral("INSCRICAO_ESTADUAL")));
}

// The data set's own statements of a live result with its key marked compare the key and the
// fields the row changes, and write only those: another user's change of other fields stays.
TEST_F(DuasSessoes, ALiveResultComparesAndWritesTheFieldsItChanges)
{
    auto viva = [](Estacao &e) {
        e.Q->Close();
        e.Q->SetCachedUpdates(false);
        e.Q->SetUpdateObject(nullptr);
        e.Q->SQL()->SetText(QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, LIMITE_CREDITO, "
                                           "DATA_CADASTRO FROM ORLEX_FIN.CLIENTE"));
        e.Q->SetRequestLive(true);
        e.Q->Open();
        e.Q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    };
    Estacao a = Primeira(Cliente), b = Segunda(Cliente);
    viva(a);
    viva(b);
    a.Altera("RAZAO_SOCIAL", "Serra Azul");
    a.Q->Post();
    b.Altera("LIMITE_CREDITO", 99.9);
    b.Q->Post();
    EXPECT_EQ(Linha("SELECT RAZAO_SOCIAL, LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE"),
              "Serra Azul | 99.9");
    a.Altera("LIMITE_CREDITO", 10);
    EXPECT_EQ(ErrorOf([&] { a.Q->Post(); }, {}),
              "O registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE = 1) foi alterado por outro "
              "usuário desde que foi lido: LIMITE_CREDITO. A gravação foi cancelada: leia o "
              "registro novamente e refaça a alteração.");
    a.Q->Cancel();
    C->Execute("DELETE FROM ORLEX_FIN.CLIENTE");
    b.Altera("RAZAO_SOCIAL", "Outra");
    EXPECT_EQ(ErrorOf([&] { b.Q->Post(); }, {}),
              "O registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE = 1) foi excluído por outro "
              "usuário desde que foi lido. A gravação foi cancelada: leia os registros "
              "novamente.");
    b.Q->Cancel();
}

// A delete of a row another session changed since it was read is refused, and so is a save
// of a row it removed; both say which, and nothing is written.
TEST_F(DuasSessoes, ADeleteOfAChangedRowAndASaveOfARemovedRowAreRefused)
{
    {
        Estacao a = Primeira(Baixa), b = Segunda(Baixa);
        a.Altera("OBSERVACAO", "Estornar");
        a.Grava();
        EXPECT_EQ(ErrorOf([&] { b.Grava(true); }, {}),
                  "O registro de ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA = "
                  "100) foi alterado por outro usuário desde que foi lido: OBSERVACAO. A gravação "
                  "foi cancelada: leia o registro novamente e refaça a alteração.");
        EXPECT_EQ(Text("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"), "1");
        EXPECT_EQ(b.Q->RecordCount(), 1) << "the cancelled delete gives the row back";
    }
    {
        Estacao a = Primeira(Titulo), b = Segunda(Titulo);
        a.Grava(true);
        b.Altera("OBSERVACAO", "Renegociar");
        try {
            b.Grava();
            ADD_FAILURE() << "saved";
        } catch (const EUpdateConflict &e) {
            EXPECT_TRUE(e.Removed());
            EXPECT_EQ(e.Message(), "O registro de ORLEX_FIN.TITULO_RECEBER "
                                   "(SEQUENCIAL_TITULO_RECEBER = 10) foi excluído por outro "
                                   "usuário desde que foi lido. A gravação foi cancelada: leia os "
                                   "registros novamente.");
        }
        EXPECT_EQ(Text("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER"), "0");
    }
}

// A save that waits for a row the other session holds in an open transaction (as a wizard
// keeps its transaction across its pages) ends in the time-out with a message naming the row;
// on the embedded engine the other session's write holds the whole file, and the message says
// so. Nothing is written, and once the other session ends the same save goes through.
TEST_F(DuasSessoes, AWaitOnTheOtherSessionsLockEndsNamingTheRow)
{
    std::shared_ptr<Connection> breve = Outra;
    if (OnServer()) {
        orlex::engine::pg::PgOptions opcoes;
        opcoes.LockSeconds = 1;
        breve = Open(opcoes);
    } else {
        sqlite3_busy_timeout(orlex::engine::SqliteHandleOf(*breve), 300);
    }
    Estacao b(QStringLiteral("Estacao_B"), breve, Cliente);
    C->StartTransaction();
    C->Execute("UPDATE ORLEX_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 3");
    b.Altera("LIMITE_CREDITO", 800);
    const QString espera = ErrorOf([&] { b.Grava(); }, {});
    const QString porque =
        OnServer() ? "outra sessão o mantém bloqueado, pois o alterou e ainda não terminou sua "
                     "transação, e a espera passou do tempo limite"
                   : "outra sessão está gravando no banco de dados e não terminou dentro do "
                     "tempo de espera (o banco de dados embutido bloqueia o arquivo inteiro "
                     "enquanto uma sessão grava, não só o registro)";
    EXPECT_EQ(espera, "Não foi possível gravar o registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE = "
                      "1): " +
                          porque + ". A gravação foi cancelada; tente novamente.");
    EXPECT_EQ(b.Q->State(), dsEdit);
    C->Commit();
    EXPECT_EQ(ErrorOf([&] { b.Grava(); }, {}), QString());
    EXPECT_EQ(Linha("SELECT LIMITE_CREDITO, SEQUENCIAL_SITUACAO_CLIENTE FROM ORLEX_FIN.CLIENTE"),
              "800 | 3");
}

// Two saves that each hold one row and wait for the other's: the server ends the deadlock by
// failing one of them, which is told naming the row it waited for and undone whole; the other
// goes through.
TEST_F(DuasSessoes, ADeadlockVictimIsToldNamingTheRowAndUndoneWhole)
{
    if (!OnServer())
        GTEST_SKIP() << "the embedded engine's writes take the whole file: no deadlock";
    C->Execute("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (2, 'Dois')");
    const Cadastro dois{"cliente 2", "SELECT * FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2", "",
                        Cliente.Modify, ""};
    Estacao a1 = Primeira(Cliente), b1 = Segunda(Cliente);
    Estacao a2(QStringLiteral("Estacao_A2"), C, dois),
        b2(QStringLiteral("Estacao_B2"), Outra, dois);
    // each session's transaction holds its first row
    C->StartTransaction();
    a1.Altera("RAZAO_SOCIAL", "Um pela A");
    a1.Q->Post();
    a1.Q->ApplyUpdates();
    Outra->StartTransaction();
    b2.Altera("RAZAO_SOCIAL", "Dois pela B");
    b2.Q->Post();
    b2.Q->ApplyUpdates();
    QString erroA, erroB;
    std::thread primeira([&] {
        a2.Altera("LIMITE_CREDITO", 10);
        erroA = ErrorOf([&] { a2.Grava(); }, {});
    });
    b1.Altera("LIMITE_CREDITO", 20);
    erroB = ErrorOf([&] { b1.Grava(); }, {});
    primeira.join();
    ASSERT_NE(erroA.isEmpty(), erroB.isEmpty()) << erroA.toStdString() << erroB.toStdString();
    const QString vitima = erroA.isEmpty() ? erroB : erroA;
    const char *linha = erroA.isEmpty() ? "1" : "2";
    EXPECT_EQ(vitima, QStringLiteral("Não foi possível gravar o registro de ORLEX_FIN.CLIENTE "
                                     "(CODIGO_CLIENTE = %1): esta sessão e outra esperavam uma "
                                     "pela outra (impasse) e o banco de dados desfez esta "
                                     "gravação. A gravação foi cancelada; tente novamente.")
                          .arg(QLatin1String(linha)));
    EXPECT_FALSE((erroA.isEmpty() ? Outra : C)->InTransaction())
        << "the victim's whole transaction was rolled back";
    // the winner's two changes are in, none of the victim's
    const char *const fim[2][2] = {
        {"Um pela A | 1234.56", "Dois | 10"},                     // A went through
        {"Agropecuária Serra Azul | 20", "Dois pela B | <null>"}, // B went through
    };
    const int vencedor = erroA.isEmpty() ? 0 : 1;
    EXPECT_EQ(Linha("SELECT RAZAO_SOCIAL, LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE "
                    "WHERE CODIGO_CLIENTE = 1"),
              QString::fromUtf8(fim[vencedor][0]));
    EXPECT_EQ(Linha("SELECT RAZAO_SOCIAL, LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE "
                    "WHERE CODIGO_CLIENTE = 2"),
              QString::fromUtf8(fim[vencedor][1]));
}

// How the check reads the statements of the update objects, and what it leaves as written.
TEST(WriteStatements, TheCheckReadsTheTableTheItemsAndTheCondition)
{
    using orlex::db::WriteStatement;
    struct Caso {
        const char *Sql;
        WriteStatement::TKind Kind;
        const char *Table, *Alias;
        const char *Sets; // column=param;...
        const char *Condition;
    };
    const Caso casos[] = {
        {"UPDATE ORLEX_FIN.CEP SET CEP = :CEP, LOGRADOURO = :LOGRADOURO WHERE CEP = :OLD_CEP",
         WriteStatement::Update, "ORLEX_FIN.CEP", "", "CEP=CEP;LOGRADOURO=LOGRADOURO",
         "CEP = :OLD_CEP"},
        {"/* 8802 */\nUPDATE ORLEX_FIN.CHEQUE_PRE C SET\n  C.VALOR = NVL(:VALOR, 0), DATA = "
         "SYSDATE,\n  X = (SELECT MAX(Y) FROM T WHERE Z = :A AND W = :B), "
         "\"Área\" = :\"Área Total\"\n WHERE C.SEQUENCIAL = :OLD_SEQUENCIAL -- fim\n",
         WriteStatement::Update, "ORLEX_FIN.CHEQUE_PRE", "C",
         "C.VALOR=VALOR;DATA=;X=;\"Área\"=Área Total", "C.SEQUENCIAL = :OLD_SEQUENCIAL"},
        {"DELETE /*PRG#4370*/ FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE;",
         WriteStatement::Delete, "ORLEX_VEN.ENTIDADE", "", "", "ID_ENTIDADE = :OLD_ID_ENTIDADE"},
        {"DELETE ORLEX_FIN.T WHERE (A = :OLD_A OR B = 'x;y')", WriteStatement::Delete,
         "ORLEX_FIN.T", "", "", "(A = :OLD_A OR B = 'x;y')"},
        {"INSERT INTO ORLEX_FIN.T (A) VALUES (:A)", WriteStatement::Insert, "ORLEX_FIN.T", "",
         "A=A", ""},
        {"INSERT INTO ORLEX_FIN.T (A, B, C, D) VALUES (:A, NVL(:B, '0'), SYSDATE, (SELECT 1 "
         "FROM DUAL))",
         WriteStatement::Insert, "ORLEX_FIN.T", "", "A=A;B=B;C=;D=", ""},
        // an insert of another form keeps no items
        {"INSERT INTO ORLEX_FIN.T SELECT * FROM ORLEX_FIN.U", WriteStatement::Insert, "ORLEX_FIN.T",
         "", "", ""},
        {"INSERT INTO ORLEX_FIN.T (A, B) VALUES (:A)", WriteStatement::Insert, "ORLEX_FIN.T", "",
         "", ""},
        // written as they stand
        {"UPDATE DUAL SET DUMMY = DUMMY", WriteStatement::Other, "", "", "", ""},
        {"/* inserido para permitir alterar */", WriteStatement::Other, "", "", "", ""},
        {"BEGIN ORLEX.PKG.P(:A); END;", WriteStatement::Other, "", "", "", ""},
        {"UPDATE T SET A = :A WHERE B = :OLD_B RETURNING A INTO :R", WriteStatement::Other, "", "",
         "", ""},
        {"UPDATE T SET A = 'sem fim WHERE B = :OLD_B", WriteStatement::Other, "", "", "", ""},
        {"UPDATE T SET A = :A", WriteStatement::Update, "T", "", "A=A", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Sql);
        const WriteStatement w = orlex::db::ReadWriteStatement(QString::fromUtf8(c.Sql));
        EXPECT_EQ(w.Kind, c.Kind);
        if (w.Kind == WriteStatement::Other)
            continue;
        EXPECT_EQ(w.Table, QString::fromUtf8(c.Table));
        EXPECT_EQ(w.Alias, QString::fromUtf8(c.Alias));
        QStringList sets;
        for (const auto &s : w.Sets)
            sets << s.Column + u'=' + s.Param;
        EXPECT_EQ(sets.join(u';'), QString::fromUtf8(c.Sets));
        EXPECT_EQ(w.Checked(), *c.Condition != 0);
        if (w.Checked()) {
            EXPECT_EQ(w.Text.mid(w.ConditionStart, w.ConditionEnd - w.ConditionStart),
                      QString::fromUtf8(c.Condition));
        }
    }
}
