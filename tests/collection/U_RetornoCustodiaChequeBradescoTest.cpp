// The return reader against a file written by hand from the return layout, on the custody
// tables with a host-like return screen; the refusals of bad files leave nothing applied.
#include "collection/U_RetornoCustodiaChequeBradesco.h"

#include "collection/CustodiaInterface.h"
#include "platform/db/DBGuards.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/SysUtils.h"
#include "tests/collection/CustodiaTestDatabase.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

namespace {

// An unopened file comes back empty, which the reader refuses as a wrong layout; the bad-file test
// therefore asserts that the good content was really loaded.
QByteArray Arquivo(const char *nome)
{
    QFile f(orlex::test::TestData(QStringLiteral("collection/")) + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The host's return record screen: the batch row and its cached return items.
class TRetornoTeste : public ICustodiaRetorno {
public:
    // Opens both queries for one existing batch. The batch row brings the account and agency that
    // the file header is compared with; the items query shows only rows of this batch, so it is
    // empty before the first import.
    explicit TRetornoTeste(int idRetorno)
    {
        FLote.SetDatabaseName(QStringLiteral("Data_Base"));
        // Makes the joined row editable in memory; nothing in this class applies the edit to the
        // database.
        FLote.SetCachedUpdates(true);
        FLote.SQL()->Add(QStringLiteral("SELECT R.ID_CUSTODIA_CHEQUE_RETORNO, R.NOME_ARQUIVO, "
                                        "C.NUMERO_CONTA, A.CODIGO_AGENCIA"));
        FLote.SQL()->Add(QStringLiteral("  FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO R"));
        FLote.SQL()->Add(
            QStringLiteral("  JOIN ORLEX_FIN.CONTA_CORRENTE C"
                           " ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE"));
        FLote.SQL()->Add(QStringLiteral("  JOIN ORLEX_FIN.AGENCIA A"
                                        " ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"));
        FLote.SQL()->Add(QStringLiteral(" WHERE R.ID_CUSTODIA_CHEQUE_RETORNO = :ID"));
        FLote.ParamByName(QStringLiteral("ID"))->SetAsInteger(idRetorno);
        FLote.Open();

        // Only an insert statement is given, since an import just adds rows. TUpdateSQL fills each
        // parameter from the field of the same name, so these names must match the columns
        // selected below.
        FUpd.InsertSQL()->Add(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM (ID_CUSTODIA_RETORNO_ITEM,"
            " ID_CUSTODIA_CHEQUE_RETORNO, ID_CUSTODIA_CHEQUE_ITEM) VALUES"
            " (:ID_CUSTODIA_RETORNO_ITEM, :ID_CUSTODIA_CHEQUE_RETORNO, :ID_CUSTODIA_CHEQUE_ITEM)"));
        FItens.SetDatabaseName(QStringLiteral("Data_Base"));
        // New items wait in the cache until they are applied, which lets a refusal drop them all
        // together.
        FItens.SetCachedUpdates(true);
        FItens.SetUpdateObject(&FUpd);
        FItens.SQL()->Add(QStringLiteral(
            "SELECT ID_CUSTODIA_RETORNO_ITEM, ID_CUSTODIA_CHEQUE_RETORNO, ID_CUSTODIA_CHEQUE_ITEM"
            " FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM WHERE ID_CUSTODIA_CHEQUE_RETORNO = :ID"));
        FItens.ParamByName(QStringLiteral("ID"))->SetAsInteger(idRetorno);
        FItens.Open();
    }

    void NomeArquivo(const QString &nome)
    {
        // Edit and Post leave the row in browse state, so a later dsEdit was set by the import and
        // not by this step.
        FLote.Edit();
        FLote.FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
        FLote.Post();
    }

    TDataSet *MainTable() override { return &FLote; }
    TDBDataSet *Q_RetornoCustodia() override { return &FItens; }
    TUpdateSQL *UpdRetornoCustodia() { return &FUpd; }

private:
    TQuery FLote;
    // Declared before FItens because members are destroyed in reverse order: the query goes first,
    // while the update object it points to still exists.
    TUpdateSQL FUpd;
    TQuery FItens;
};

// The database, the connection, the recorded dialogs and the Valor query helper come from the base
// class; this one adds the folder and the screen.
class RetornoCustodia : public TCustodiaTestDatabase {
protected:
    QTemporaryDir FPasta;

    // Writes the file and reads it into return batch `idRetorno` inside a transaction, as
    // the host does; commits when the reader succeeds.
    void Importa(const QByteArray &conteudo, int idRetorno = 1)
    {
        // The batch number is part of the name, so two imports in one test use separate files.
        const QString caminho = FPasta.filePath(QStringLiteral("retorno%1.ret").arg(idRetorno));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        // Closing flushes the content; the reader opens the same path by itself and could
        // otherwise see a partial file.
        f.close();
        // Kept in a member and not in a local, so that the tests can inspect the data sets after
        // the reader has thrown.
        Tela = std::make_unique<TRetornoTeste>(idRetorno);
        Tela->NomeArquivo(caminho);
        ICustodiaRetorno *referencia = Tela.get();
        // When the reader throws, the guard is destroyed without Commit and the transaction is
        // rolled back, so rows already inserted disappear.
        TTransactionGuard transacao(&FDatabase);
        ImportaArquivoRetornoCustodia(&referencia);
        transacao.Commit();
        // Clears the cache only after the database has committed; done earlier, a failed commit
        // would leave rows marked as saved that are not in the table.
        Tela->Q_RetornoCustodia()->CommitUpdates();
    }

    // Counts over all batches, so an unchanged number after a second import proves that no batch
    // gained a row.
    int ItensGravados()
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM"))
            .toInt();
    }

    std::unique_ptr<TRetornoTeste> Tela;
};

TEST_F(RetornoCustodia, ReadsTheHandWrittenFileByKeyAndByCmc7)
{
    Importa(Arquivo("retorno-custodia.txt"));
    EXPECT_TRUE(FDialogos.empty());
    // A complete import posts the batch row and leaves nothing pending; the refusals below leave
    // it in dsEdit.
    EXPECT_EQ(Tela->MainTable()->State(), dsBrowse);
    EXPECT_FALSE(Tela->Q_RetornoCustodia()->UpdatesPending());
    auto stmt = FConexao->Prepare(
        QStringLiteral("SELECT ID_CUSTODIA_CHEQUE_RETORNO, ID_CUSTODIA_CHEQUE_ITEM FROM "
                       "ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM ORDER BY ID_CUSTODIA_RETORNO_ITEM"));
    stmt->Reset();
    std::vector<int> itens;
    while (stmt->Step()) {
        EXPECT_EQ(stmt->ValueInt64(0), 1);
        itens.push_back(int(stmt->ValueInt64(1)));
    }
    stmt->Reset();
    EXPECT_EQ(itens, (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT MIN(ID_CUSTODIA_RETORNO_ITEM) FROM "
                                   "ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM"))
                  .toInt(),
              1); // keys from the sequence
}

QByteArray TrocaLinha(const QByteArray &conteudo, int linha,
                      const std::function<void(QByteArray &)> &muda)
{
    // Line numbers are 1-based, as in the messages, and must exist in the file. Splitting and
    // joining on LF alone keeps any CR inside its line, so the other lines stay byte for byte the
    // same.
    QList<QByteArray> linhas = conteudo.split('\n');
    muda(linhas[linha - 1]);
    return linhas.join('\n');
}

// Positions are 1-based, as in the layout.
std::function<void(QByteArray &)> Poe(int posicao, const char *texto)
{
    // Overwrites as many bytes as it writes, so later positions do not move: Poe(48, "1235")
    // changes bytes 47 to 50 counted from zero. The capture copies only the pointer, so the text
    // has to be a literal or outlive the function.
    return [=](QByteArray &l) { l.replace(posicao - 1, qsizetype(strlen(texto)), texto); };
}

// Stands before errors found on a detail line, which also end with that line's number. Header
// mismatches are warnings and carry neither.
const QString Prefixo =
    QStringLiteral("Não foi possível importar os dados do arquivo selecionado! ");

TEST_F(RetornoCustodia, BadFilesAreRefusedWithTheirMessageAndNothingIsApplied)
{
    const QByteArray bom = Arquivo("retorno-custodia.txt");
    ASSERT_FALSE(bom.isEmpty());
    struct Caso {
        const char *Nome;
        QByteArray Conteudo;
        TMsgDlgType Tipo;
        QString Mensagem;
    };
    // Positions 1-53 of a changed line, trimmed, as the messages quote them.
    const auto inicio = [](const QByteArray &conteudo, int linha) {
        return QString::fromLatin1(conteudo.split('\n')[linha - 1].left(53)).trimmed();
    };
    // Built before the table because the expected messages quote the changed line. This one stays
    // all digits and matches no cheque; the next has a letter in position 51 and fails before any
    // lookup could succeed.
    const QByteArray semCheque = TrocaLinha(bom, 5, Poe(25, "000778"));
    const QByteArray letraCmc7 = TrocaLinha(bom, 5, Poe(51, "X"));
    // Each case breaks one thing in the good file. The layout word starts at 78, so a header cut
    // to 80 bytes holds only part of it. The item key takes 13 places from 132: an A at 140 turns
    // 0000000001001 into 00000000A1001, and a blank at 135 gives "000 000001001". A malformed key
    // is quoted as it stands, while a valid one appears as a number, 9999 without its zeros.
    const Caso casos[] = {
        {"layout in lower case", TrocaLinha(bom, 1, Poe(78, "compe")), mtWarning,
         QStringLiteral("O Arquivo que está sendo importado não satisfaz o layout de retorno. Por "
                        "favor verifique!")},
        {"empty file", QByteArray(), mtWarning,
         QStringLiteral("O Arquivo que está sendo importado não satisfaz o layout de retorno. Por "
                        "favor verifique!")},
        {"short header", bom.left(80), mtWarning,
         QStringLiteral("O Arquivo que está sendo importado não satisfaz o layout de retorno. Por "
                        "favor verifique!")},
        {"other agency", TrocaLinha(bom, 1, Poe(48, "1235")), mtWarning,
         QStringLiteral("O Arquivo que está sendo importado pertence a outra Agência. Por favor "
                        "verifique!")},
        {"other account", TrocaLinha(bom, 1, Poe(56, "0000123457")), mtWarning,
         QStringLiteral("O Arquivo que está sendo importado não pertence a Conta Corrente "
                        "informada. Por favor verifique a Conta!")},
        {"item not found", TrocaLinha(bom, 3, Poe(132, "0000000009999")), mtError,
         Prefixo + QStringLiteral("Item da custódia não encontrado: 9999. Linha: 3")},
        {"cheque not found", semCheque, mtError,
         Prefixo + QStringLiteral("Cheque não encontrado: ") + inicio(semCheque, 5) +
             QStringLiteral(". Linha: 5")},
        {"same item twice in the file", TrocaLinha(bom, 3, Poe(132, "0000000001001")), mtError,
         Prefixo + QStringLiteral("O item da custódia 1001 aparece mais de uma vez no arquivo. "
                                  "Linha: 3")},
        {"letters in the item key", TrocaLinha(bom, 2, Poe(140, "A")), mtError,
         Prefixo + QStringLiteral("Chave do item da custódia inválida: 00000000A1001. Linha: 2")},
        {"blank inside the item key", TrocaLinha(bom, 2, Poe(135, " ")), mtError,
         Prefixo + QStringLiteral("Chave do item da custódia inválida: 000 000001001. Linha: 2")},
        {"letters in the CMC-7 positions", letraCmc7, mtError,
         Prefixo + QStringLiteral("Código CMC-7 do cheque inválido: ") + inicio(letraCmc7, 5) +
             QStringLiteral(". Linha: 5")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        FDialogos.clear();
        // All cases share one database and the same batch, so each also relies on the one before
        // having left nothing behind.
        EXPECT_THROW(Importa(caso.Conteudo), EAbort);
        ASSERT_EQ(FDialogos.size(), 1u);
        EXPECT_EQ(FDialogos[0].Text, caso.Mensagem);
        EXPECT_EQ(FDialogos[0].Type, caso.Tipo);
        // Checks the table, then the cached rows, then the pending flag: lines accepted before the
        // bad one must vanish from all three, and the batch row stays in edit because only a
        // complete import posts it.
        EXPECT_EQ(ItensGravados(), 0);
        EXPECT_EQ(Tela->Q_RetornoCustodia()->RecordCount(), 0);
        EXPECT_FALSE(Tela->Q_RetornoCustodia()->UpdatesPending());
        EXPECT_EQ(Tela->MainTable()->State(), dsEdit);
    }
}

// Trailing blanks stripped on the way: the CMC-7 detail without its blank key still matches.
TEST_F(RetornoCustodia, ADetailWithoutItsTrailingBlanksIsRead)
{
    const QByteArray bom = Arquivo("retorno-custodia.txt");
    Importa(TrocaLinha(bom, 5, [](QByteArray &l) {
        // Blanks the 13 places of the key, from position 132, and then trims, so the line ends
        // before the key begins. The reader has to take the absent places as a blank key and
        // search by the CMC-7 code.
        l.replace(131, 13, QByteArray(13, ' '));
        l = l.trimmed();
    }));
    EXPECT_TRUE(FDialogos.empty());
    EXPECT_EQ(ItensGravados(), 3);
}

TEST_F(RetornoCustodia, AgencyIsComparedWithItsLeadingZeros)
{
    FConexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.AGENCIA SET CODIGO_AGENCIA = 12"));
    const QByteArray bom = Arquivo("retorno-custodia.txt");
    // The comparison is of text, not of numbers: agency 12 must be written 0012, and "  12" is
    // refused although its value is equal.
    EXPECT_THROW(Importa(TrocaLinha(bom, 1, Poe(48, "  12"))), EAbort);
    ASSERT_EQ(FDialogos.size(), 1u);
    EXPECT_EQ(FDialogos[0].Text, QStringLiteral("O Arquivo que está sendo importado pertence a "
                                                "outra Agência. Por favor verifique!"));
    // The same batch imports normally after the refusal, which shows that the failed attempt
    // blocked nothing.
    Importa(TrocaLinha(bom, 1, Poe(48, "0012")));
    EXPECT_EQ(ItensGravados(), 3);
}

TEST_F(RetornoCustodia, ImportingTheSameFileAgainStopsAtItsFirstDetailLine)
{
    Importa(Arquivo("retorno-custodia.txt"), 1);
    ASSERT_EQ(ItensGravados(), 3);
    EXPECT_THROW(Importa(Arquivo("retorno-custodia.txt"), 2), EAbort);
    ASSERT_EQ(FDialogos.size(), 1u);
    EXPECT_EQ(FDialogos[0].Text,
              Prefixo + QStringLiteral("Existem registros que já foram importados anteriormente. "
                                       "Linha: 2"));
    EXPECT_EQ(ItensGravados(), 3);
}

TEST_F(RetornoCustodia, TwoChequesInCustodyWithTheSameCodeAreNotGuessed)
{
    // Cheque 4 repeats the bar code of cheque 3 but has no custody item yet.
    FConexao->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE,"
        " CODIGO_BARRA, VALOR, DATA, VENCIMENTO) SELECT 4, CODIGO_EMPRESA, CODIGO_CLIENTE,"
        " CODIGO_BARRA, VALOR, DATA, VENCIMENTO FROM ORLEX_FIN.CHEQUE_PRE"
        " WHERE SEQUENCIAL_CHEQUE_PRE = 3"));
    // A copy that was never sent to custody does not count.
    Importa(Arquivo("retorno-custodia.txt"), 1);
    EXPECT_EQ(ItensGravados(), 3);
    FConexao->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM"));
    // Now both cheques are in the same custody batch, and the code alone cannot tell item 1003
    // from 1004.
    FConexao->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_ITEM (ID_CUSTODIA_CHEQUE_ITEM, ID_CUSTODIA_CHEQUE,"
        " SEQUENCIAL_CHEQUE_PRE) VALUES (1004, 15, 4)"));
    EXPECT_THROW(Importa(Arquivo("retorno-custodia.txt"), 2), EAbort);
    ASSERT_EQ(FDialogos.size(), 1u);
    EXPECT_EQ(FDialogos[0].Text,
              Prefixo + QStringLiteral("Mais de um cheque em custódia com o código de barras "
                                       "237000180000007775212345678906. Linha: 5"));
    EXPECT_EQ(ItensGravados(), 0);
}

TEST_F(RetornoCustodia, ADatabaseRefusalWhileApplyingDropsTheItemsAndIsNotSilent)
{
    // Another session answered item 1003 meanwhile: the lookups passed, the insert fails.
    const QByteArray bom = Arquivo("retorno-custodia.txt");
    // Runs on the raw SQLite handle, where the table's name is one quoted text including the dot.
    // The trigger refuses only item 1003, so inserts of the other items can succeed first and have
    // to be undone; being temporary, it goes away with the connection.
    ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*FConexao),
                           "CREATE TEMP TRIGGER recusa_1003 BEFORE INSERT ON "
                           "\"ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM\" WHEN "
                           "NEW.ID_CUSTODIA_CHEQUE_ITEM = 1003 BEGIN SELECT RAISE(ABORT, "
                           "'recusado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The inner catch is needed because Exception also covers EAbort. No dialog is shown here, so
    // a silent abort would leave the user without any sign of the failure.
    EXPECT_THROW(
        {
            try {
                Importa(bom);
            } catch (const EAbort &) {
                ADD_FAILURE() << "a database error is not a silent abort";
            }
        },
        Exception);
    EXPECT_TRUE(FDialogos.empty());
    EXPECT_EQ(ItensGravados(), 0);
    // A failure while applying has to clean up like a refused line does: no cached items, nothing
    // pending, and the batch row still in edit.
    EXPECT_EQ(Tela->Q_RetornoCustodia()->RecordCount(), 0);
    EXPECT_FALSE(Tela->Q_RetornoCustodia()->UpdatesPending());
    EXPECT_EQ(Tela->MainTable()->State(), dsEdit);
}

TEST_F(RetornoCustodia, MissingFileRaises)
{
    // Sets the screen up by hand, since Importa would first create the file it is asked to read.
    Tela = std::make_unique<TRetornoTeste>(1);
    Tela->NomeArquivo(FPasta.filePath(QStringLiteral("nao-existe.ret")));
    ICustodiaRetorno *referencia = Tela.get();
    EXPECT_THROW(ImportaArquivoRetornoCustodia(&referencia), Exception);
    EXPECT_TRUE(FDialogos.empty());
}

} // namespace
