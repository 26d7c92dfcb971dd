/*
 * Shows the banks in a grid and hands inserting, changing and deleting over to the detail window,
 * which works on this window's own query. The constructor builds that query with cached updates
 * and the statements that write it; FormCreate then makes it the main table and creates the detail
 * window, and FormShow loads the rows. The insert and update texts are generated from one column
 * list, so they cover the same columns. Two dataset events supply the defaults of a new row and
 * correct the remittance number before a post.
 */
#include "banking/registers/U_Banco.h"

#include "banking/registers/U_Banco_Detalhe.h"
#include "frame/Consultas.h"
#include "platform/db/Fields.h"

#include <QStringList>

ORLEX_HANDLERS(TF_Banco, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(B_PrintClick))

TF_Banco *F_Banco = nullptr;

namespace banco_lista {

// The columns the register writes; the others of the row are kept by the suite elsewhere.
const QStringList &ColunasGravadas()
{
    // SqlInsere walks this list for both the names and the binds, so their positions match
    // whatever the order. The joined account's NUMERO_CONTA and NOME_CONTA_CORRENTE must stay out,
    // since they come from CONTA_CORRENTE, and SEQUENCIAL_CONTA_CORRENTE, on which the query
    // joins, is not written from here.
    static const QStringList colunas = {
        QStringLiteral("CODIGO_BANCO"),
        QStringLiteral("NOME"),
        QStringLiteral("HOME_PAGE"),
        QStringLiteral("QUANTIDADE_LINHAS"),
        QStringLiteral("LARGURA"),
        QStringLiteral("QUANTIDADE_CHEQUES"),
        QStringLiteral("DIGITO_IMPRESSORA_CHEQUE"),
        QStringLiteral("IMPRESSAO_OITAVOS"),
        QStringLiteral("LINHA_VALOR"),
        QStringLiteral("COLUNA_VALOR"),
        QStringLiteral("LINHA_EXTENSO1"),
        QStringLiteral("COLUNA_EXTENSO1"),
        QStringLiteral("LINHA_EXTENSO2"),
        QStringLiteral("COLUNA_EXTENSO2"),
        QStringLiteral("LINHA_NOMINAL"),
        QStringLiteral("COLUNA_NOMINAL"),
        QStringLiteral("LINHA_DATA"),
        QStringLiteral("COLUNA_DATA"),
        QStringLiteral("LINHA_ANO"),
        QStringLiteral("COLUNA_ANO"),
        QStringLiteral("COLUNA_VALOR_CHEQUE2"),
        QStringLiteral("COLUNA_EXTENSO1_CHEQUE2"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE2"),
        QStringLiteral("COLUNA_NOMINAL_CHEQUE2"),
        QStringLiteral("COLUNA_DATA_CHEQUE2"),
        QStringLiteral("COLUNA_ANO_CHEQUE2"),
        QStringLiteral("COLUNA_VALOR_CHEQUE3"),
        QStringLiteral("COLUNA_EXTENSO1_CHEQUE3"),
        QStringLiteral("COLUNA_EXTENSO2_CHEQUE3"),
        QStringLiteral("COLUNA_NOMINAL_CHEQUE3"),
        QStringLiteral("COLUNA_DATA_CHEQUE3"),
        QStringLiteral("COLUNA_ANO_CHEQUE3"),
        QStringLiteral("LINHA_VENCIMENTO"),
        QStringLiteral("COLUNA_VENCIMENTO"),
        QStringLiteral("DESCRICAO_VENCIMENTO"),
        QStringLiteral("ANO_QUANTIDADE_CASAS"),
        QStringLiteral("TAXA"),
        QStringLiteral("ENDERECO"),
        QStringLiteral("CIDADE"),
        QStringLiteral("CEP"),
        QStringLiteral("SEQUENCIAL_CONTA_GARANTIDA"),
        QStringLiteral("SEQUENCIAL_CONTA_COBRANCA"),
        QStringLiteral("INCIDE_FLUXO"),
        QStringLiteral("BANCO_CORRESPONDENTE"),
        QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"),
        QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"),
        QStringLiteral("TIPO_NUMERACAO_BOLETO"),
        QStringLiteral("NUMERO_DOCUMENTO_BOLETO"),
        QStringLiteral("LEIAUTE_PAGFOR"),
        QStringLiteral("CODIGO_ISPB"),
        QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"),
        QStringLiteral("VERSAO_LEIAUTE_LOTE_PAGFOR"),
        QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR"),
        QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"),
    };
    return colunas;
}

// A bind of the column; the first remittance number is stored as 1 when it is empty.
QString Valor(const QString &coluna)
{
    // CIDADE becomes ":CIDADE"; this column gets the NVL, which covers the null that
    // Q_BancoBeforePost lets through.
    if (coluna == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR"))
        return QStringLiteral("NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)");
    return QLatin1Char(':') + coluna;
}

QString SqlInsere()
{
    QStringList valores;
    for (const QString &c : ColunasGravadas())
        valores << Valor(c);
    // The result has the form "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, ...) VALUES
    // (:CODIGO_BANCO, :NOME, ...)".
    return QStringLiteral("INSERT /*PRG# 3466*/ INTO ORLEX_FIN.BANCO (") +
           ColunasGravadas().join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES (") +
           valores.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SqlAltera()
{
    QStringList pares;
    for (const QString &c : ColunasGravadas())
        pares << c + QStringLiteral(" = ") + Valor(c);
    // The OLD_ bind carries the key as it was before the edit. CODIGO_BANCO is itself among the
    // columns set, so changing bank 10 to 20 sets 20 on the row found by 10; with the new value in
    // the WHERE that row would not be found.
    return QStringLiteral("UPDATE /*PRG# 3466*/ ORLEX_FIN.BANCO SET ") +
           pares.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
}

} // namespace banco_lista

TF_Banco::TF_Banco(TComponent *owner) : TF_EntryGrid2(owner)
{
    // The outer SELECT lets a condition placed at the WHERE marker use the alias
    // NOME_CONTA_CORRENTE, which SQL does not accept in the WHERE of the level that defines it.
    // The LEFT JOIN keeps banks without an account in the list.
    Q_Banco = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Banco"),
        {
            QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT /*PRG# 3466*/ B.*, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE"),
            QStringLiteral("  FROM ORLEX_FIN.BANCO B"),
            QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
            QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral(")"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("ORDER BY CODIGO_BANCO"),
        });
    // Posted rows wait in the cache until they are applied, and the three statements of UPD_Banco
    // then write them to ORLEX_FIN.BANCO alone, although the query is a join.
    Q_Banco->SetCachedUpdates(true);
    UPD_Banco = new TUpdateSQL(this);
    UPD_Banco->SetName(QStringLiteral("UPD_Banco"));
    UPD_Banco->InsertSQL()->SetText(banco_lista::SqlInsere());
    UPD_Banco->ModifySQL()->SetText(banco_lista::SqlAltera());
    UPD_Banco->DeleteSQL()->SetText(QStringLiteral(
        "DELETE /*PRG# 3466*/ FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"));
    Q_Banco->SetUpdateObject(UPD_Banco);
    Q_Banco->AfterInsert = [this](TDataSet *d) { Q_BancoAfterInsert(d); };
    Q_Banco->BeforePost = [this](TDataSet *d) { Q_BancoBeforePost(d); };
    DS_Banco = new TDataSource(this);
    DS_Banco->SetName(QStringLiteral("DS_Banco"));
    DS_Banco->SetDataSet(Q_Banco);
}

void TF_Banco::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    F_Banco = this;
    MainTable = Q_Banco;
    // One detail window is created here and reused by the new, change and delete buttons, so it
    // has to exist before the first click.
    F_Banco_Detalhe = TF_Banco_Detalhe::Create(this);
}

TF_Banco::~TF_Banco()
{
    // The comparison keeps a window being destroyed from clearing the pointer when it already
    // refers to another instance. FormDestroy makes the same test; this one covers a destruction
    // in which that handler did not run.
    if (F_Banco == this)
        F_Banco = nullptr;
}

void TF_Banco::FormShow(TObject *Sender)
{
    TF_EntryGrid2::FormShow(Sender);
    // Closing first makes Open run the query again, so a window shown a second time lists the
    // current rows.
    Q_Banco->Close();
    Q_Banco->Open();
}

void TF_Banco::FormDestroy(TObject *Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    // The detail window works on this window's query, so it goes first, while the query still
    // exists. Clearing the pointer afterwards keeps later code from reaching a deleted window.
    delete F_Banco_Detalhe;
    F_Banco_Detalhe = nullptr;
    if (F_Banco == this)
        F_Banco = nullptr;
}

void TF_Banco::B_NovoClick(TObject *)
{
    // Needs no check for an empty list, as a new row does not depend on a current one.
    F_Banco_Detalhe->NovoRegistro(Q_Banco);
}

void TF_Banco::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    // An empty list has no current row to edit, so the detail window is not called.
    if (Q_Banco->IsEmpty())
        return;
    F_Banco_Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    // As in B_AlteraClick, without a current row there is nothing to hand over.
    if (Q_Banco->IsEmpty())
        return;
    F_Banco_Detalhe->ExcluiRegistro(Q_Banco);
}

void TF_Banco::B_PrintClick(TObject *Sender)
{
    // Set before the base handler runs, so that it already finds the grid to print.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Banco::Q_BancoAfterInsert(TDataSet *DataSet)
{
    // Runs as soon as the row is inserted, so these columns hold 0 instead of null before the user
    // types. Columns not set in this method, such as CODIGO_BANCO and NOME, stay empty.
    for (const char *zero : {"QUANTIDADE_LINHAS",
                             "LARGURA",
                             "QUANTIDADE_CHEQUES",
                             "IMPRESSAO_OITAVOS",
                             "LINHA_VALOR",
                             "COLUNA_VALOR",
                             "LINHA_EXTENSO1",
                             "COLUNA_EXTENSO1",
                             "LINHA_EXTENSO2",
                             "COLUNA_EXTENSO2",
                             "LINHA_NOMINAL",
                             "COLUNA_NOMINAL",
                             "LINHA_DATA",
                             "COLUNA_DATA",
                             "LINHA_ANO",
                             "COLUNA_ANO",
                             "COLUNA_VALOR_CHEQUE2",
                             "COLUNA_EXTENSO1_CHEQUE2",
                             "COLUNA_EXTENSO2_CHEQUE2",
                             "COLUNA_NOMINAL_CHEQUE2",
                             "COLUNA_DATA_CHEQUE2",
                             "COLUNA_ANO_CHEQUE2",
                             "COLUNA_VALOR_CHEQUE3",
                             "COLUNA_EXTENSO1_CHEQUE3",
                             "COLUNA_EXTENSO2_CHEQUE3",
                             "COLUNA_NOMINAL_CHEQUE3",
                             "COLUNA_DATA_CHEQUE3",
                             "COLUNA_ANO_CHEQUE3",
                             "BANCO_CORRESPONDENTE"})
        DataSet->FieldByName(QLatin1String(zero))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("DESCRICAO_VENCIMENTO"))
        ->SetAsString(QStringLiteral("BOM PARA "));
    DataSet->FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS"))->SetAsInteger(4);
    DataSet->FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO"))->SetAsString(QStringLiteral("B"));
    DataSet->FieldByName(QStringLiteral("NUMERO_DOCUMENTO_BOLETO"))
        ->SetAsString(QStringLiteral("T"));
    DataSet->FieldByName(QStringLiteral("LEIAUTE_PAGFOR"))->SetAsString(QStringLiteral("CNAB 240"));
    // The same starting number that the NVL in Valor and Q_BancoBeforePost fall back to; the three
    // should change together.
    DataSet->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->SetAsInteger(1);
}

void TF_Banco::Q_BancoBeforePost(TDataSet *DataSet)
{
    // Raises values below 1 to 1: 0 and -3 become 1, while 1 and 25 stay. A null is left alone
    // here and becomes 1 when the statement writes it.
    TField *remessa = DataSet->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
    if (!remessa->IsNull() && remessa->AsFloat() < 1)
        remessa->SetAsInteger(1);
}
