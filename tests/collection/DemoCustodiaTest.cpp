// The custody demo rows and the demo's return file: the file that orlex-demo writes for the
// demo batch is read by the return reader without a refusal.
#include "suite/demo/DemoCustodia.h"
#include "collection/CodigoCMC7.h"
#include "collection/CustodiaInterface.h"
#include "collection/U_RetornoCustodiaChequeBradesco.h"
#include "tests/collection/CustodiaTestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Leaves out the rows of custodia-base.sql, so the cheques counted in the test are the demo's own.
class DemoCustodia : public TCustodiaTestDatabase {
protected:
    bool DadosBase() const override { return false; }
};

TEST_F(DemoCustodia, DemoBatchReturnFileIsReadWhole)
{
    // Company 1 must be there before the return batch below refers to it.
    FConexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                                     " VALUES (1, 'Cerealista Boa Safra Ltda')"));
    orlex::suite::InsertCustodyDemo(*FConexao);

    auto codigos = FConexao->Prepare(QStringLiteral(
        "SELECT CODIGO_BARRA FROM ORLEX_FIN.CHEQUE_PRE ORDER BY SEQUENCIAL_CHEQUE_PRE"));
    codigos->Reset();
    int cheques = 0;
    while (codigos->Step()) {
        // The code itself is printed on a failure, since the loop checks several cheques and the
        // line alone would not tell which one is wrong.
        EXPECT_TRUE(CodigoCMC7Valido(codigos->ValueText(0))) << codigos->ValueText(0).toStdString();
        ++cheques;
    }
    codigos->Reset();
    // Guards the loop above: with no rows it would pass without having checked a single code.
    EXPECT_EQ(cheques, 6);

    // The folder and the file in it are deleted when this object goes out of scope, so it has to
    // live until the import has read the file.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("RETORNO_CUSTODIA.RET"));
    {
        // The inner block closes the file, which writes out QFile's buffer, before the reader
        // opens the same path.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(orlex::suite::DemoCustodyReturnFile(*FConexao));
    }
    const QVariant conta = Valor(
        QStringLiteral("SELECT MAX(SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE"));
    // The return batch the reader works on: key 9 ties this row to the screen's query and to the
    // count at the end, and NOME_ARQUIVO carries the path of the file just written.
    FConexao->Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO"
                       " (ID_CUSTODIA_CHEQUE_RETORNO, SEQUENCIAL_CONTA_CORRENTE, DATA,"
                       " CODIGO_EMPRESA, NOME_ARQUIVO) VALUES (9, :C, SYSDATE, 1, :N)"),
        {{QStringLiteral("C"), conta}, {QStringLiteral("N"), caminho}});

    // Plays the part of the return screen with its two datasets: the open batch row, joined to its
    // account and branch number, and the item rows that the import adds.
    class TTela : public ICustodiaRetorno {
    public:
        TTela()
        {
            FLote.SetDatabaseName(QStringLiteral("Data_Base"));
            FLote.SetCachedUpdates(true);
            FLote.SQL()->Add(QStringLiteral(
                "SELECT R.ID_CUSTODIA_CHEQUE_RETORNO, R.NOME_ARQUIVO, C.NUMERO_CONTA,"
                " A.CODIGO_AGENCIA FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO R"
                " JOIN ORLEX_FIN.CONTA_CORRENTE C"
                " ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE"
                " JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                " WHERE R.ID_CUSTODIA_CHEQUE_RETORNO = 9"));
            FLote.Open();
            // New item rows stay in the cache of FItens until they are applied; this statement
            // then writes them, each parameter taking the field of the same name.
            FUpd.InsertSQL()->Add(QStringLiteral(
                "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM (ID_CUSTODIA_RETORNO_ITEM,"
                " ID_CUSTODIA_CHEQUE_RETORNO, ID_CUSTODIA_CHEQUE_ITEM) VALUES"
                " (:ID_CUSTODIA_RETORNO_ITEM, :ID_CUSTODIA_CHEQUE_RETORNO,"
                " :ID_CUSTODIA_CHEQUE_ITEM)"));
            FItens.SetDatabaseName(QStringLiteral("Data_Base"));
            FItens.SetCachedUpdates(true);
            FItens.SetUpdateObject(&FUpd);
            // The condition is false for every row, so the dataset opens empty but with the
            // table's columns, ready for inserts.
            FItens.SQL()->Add(
                QStringLiteral("SELECT * FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM WHERE 1 = 0"));
            FItens.Open();
        }
        TDataSet *MainTable() override { return &FLote; }
        TDBDataSet *Q_RetornoCustodia() override { return &FItens; }

    private:
        // Members are destroyed in reverse order, so FUpd, whose address FItens holds, outlives
        // FItens.
        TQuery FLote;
        TUpdateSQL FUpd;
        TQuery FItens;
    } tela;
    // The import takes the address of an interface pointer, so a variable of exactly that type is
    // needed; the address of tela would be a pointer to the object itself.
    ICustodiaRetorno *referencia = &tela;
    ImportaArquivoRetornoCustodia(&referencia);
    // The fixture records dialogs instead of showing them, so a refusal by the reader would appear
    // here, with its text in the failure message.
    EXPECT_TRUE(FDialogos.empty()) << (FDialogos.empty() ? "" : FDialogos[0].Text.toStdString());
    // Counts in the table and not in FItens, so the items must really have been written and not
    // just cached.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM"
                                   " WHERE ID_CUSTODIA_CHEQUE_RETORNO = 9"))
                  .toInt(),
              4);
}

} // namespace
