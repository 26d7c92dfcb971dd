/*
 * Builds the editable list of work rows behind a settlement: one select joins each row to its
 * title, species and accounts, and a cached update object writes back the work table's own
 * columns. NovaListaTrabalho sets this up and leaves the query closed; either form of
 * AbreListaTrabalho then replaces the SQL through DefineSql and opens it. Account numbers and
 * account keys travel in the same row, and the BeforePost handler rebuilds the keys from the
 * numbers.
 */
#include "receivables/ListaTrabalhoRecebimento.h"

#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "receivables/RecebimentoTitulo.h"

namespace orlex::receivables {

namespace {

// Insert and update share this list. What the select adds from the joined tables, along with the
// computed sums, is left out because the work table is the one written.
const char *const ColunasTrabalho[] = {
    "SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_CHEQUE_PRE", "SEQUENCIAL_TITULO_RECEBER",
    "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA", "VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1",
    "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "DATA", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1",
    "CONTA_DESCONTO2", "OBSERVACAO"};

// The pairs of an account number shown and the account key written.
const char *const Contas[][2] = {{"CONTA_CA1", "CONTA_ACRESCIMO1"},
                                 {"CONTA_CA2", "CONTA_ACRESCIMO2"},
                                 {"CONTA_CD1", "CONTA_DESCONTO1"},
                                 {"CONTA_CD2", "CONTA_DESCONTO2"}};

// The three keys together identify a work row. They are also among the columns an update sets, so
// the row is found by the OLD_ values: changing the movement from 1 to 87 still searches for 1.
QString ChaveAntiga()
{
    return QStringLiteral(" WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
                          "   AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"
                          "   AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
}

// The condition is appended after the WHERE that ends the designed statement, so it must begin
// with AND. The list is left closed with its parameters unbound, for the caller to bind and open.
void DefineSql(TQuery *lista, const QString &condicao)
{
    QStringList linhas = SqlListaTrabalho();
    if (!condicao.isEmpty())
        linhas << condicao;
    lista->Close();
    lista->SQL()->SetText(linhas.join(u'\n'));
}

} // namespace

// The inner join drops a work row whose title does not exist, while the left joins keep one
// without a species or with some of its four accounts empty. NVL keeps a sum from turning null
// when one part is: null and 5 give 5.
QStringList SqlListaTrabalho()
{
    return {
        QStringLiteral("SELECT W.*, ET.CODIGO_ESPECIE, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO,"),
        QStringLiteral("       T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO,"
                       " T.DATA_VENCIMENTO,"),
        QStringLiteral("       T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,"
                       " T.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       CA1.CONTA CONTA_CA1, CA2.CONTA CONTA_CA2, CD1.CONTA CONTA_CD1,"
                       " CD2.CONTA CONTA_CD2,"),
        QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                       "T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,"),
        QStringLiteral("       NVL(W.ACRESCIMO1, 0) + NVL(W.ACRESCIMO2, 0) ACRESCIMOS,"),
        QStringLiteral("       NVL(W.DESCONTO1, 0) + NVL(W.DESCONTO2, 0) DESCONTOS"),
        QStringLiteral("  FROM ORLEX_FIN.WORK_RECEBIMENTO W"),
        QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("    ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
        QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CA1"
                       " ON CA1.CODIGO_CONTA_CONTABIL = W.CONTA_ACRESCIMO1"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CA2"
                       " ON CA2.CODIGO_CONTA_CONTABIL = W.CONTA_ACRESCIMO2"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CD1"
                       " ON CD1.CODIGO_CONTA_CONTABIL = W.CONTA_DESCONTO1"),
        QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CD2"
                       " ON CD2.CODIGO_CONTA_CONTABIL = W.CONTA_DESCONTO2"),
        QStringLiteral(" WHERE W.SEQUENCIAL_MOVIMENTO_BANCARIO > 0"
                       " AND W.SEQUENCIAL_CHEQUE_PRE > 0"
                       " AND W.SEQUENCIAL_TITULO_RECEBER > 0"),
    };
}

TQuery *NovaListaTrabalho(TComponent *owner, std::function<double()> empresa)
{
    TQuery *lista = orlex::frame::NovaConsulta(owner, QStringLiteral("Q_Recebimento_Titulo"),
                                               SqlListaTrabalho());
    lista->SetCachedUpdates(true);
    auto *atualiza = new TUpdateSQL(owner);
    atualiza->SetName(QStringLiteral("U_Recebimento_Titulo"));
    // The amounts are cast to the work table's precision, so that an amount that does not fit
    // is refused on either engine (the embedded one keeps no precision of its own).
    const auto valor = [](const QString &c) {
        // NUMBER(12,2) holds up to 9999999999.99; further decimals are rounded to two.
        if (c == u"VALOR_BRUTO" || c == u"VALOR_LIQUIDO")
            return QStringLiteral("CAST(:%1 AS NUMBER(12,2))").arg(c);
        // NUMBER(8,2) holds up to 999999.99, so 1000000 is refused. The test is on the start of
        // the name, which lets CONTA_ACRESCIMO1 and the other account keys pass through uncast.
        if (c.startsWith(u"ACRESCIMO") || c.startsWith(u"DESCONTO"))
            return QStringLiteral("CAST(:%1 AS NUMBER(8,2))").arg(c);
        return u':' + c;
    };
    QStringList colunas, valores, pares;
    for (const char *coluna : ColunasTrabalho) {
        const QString c = QString::fromLatin1(coluna);
        colunas << c;
        valores << valor(c);
        pares << c + QStringLiteral(" = ") + valor(c);
    }
    atualiza->InsertSQL()->SetText(QStringLiteral("INSERT INTO ORLEX_FIN.WORK_RECEBIMENTO (") +
                                   colunas.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (") +
                                   valores.join(QStringLiteral(", ")) + u')');
    atualiza->ModifySQL()->SetText(QStringLiteral("UPDATE ORLEX_FIN.WORK_RECEBIMENTO SET ") +
                                   pares.join(QStringLiteral(", ")) + ChaveAntiga());
    atualiza->DeleteSQL()->SetText(QStringLiteral("DELETE FROM ORLEX_FIN.WORK_RECEBIMENTO") +
                                   ChaveAntiga());
    lista->SetUpdateObject(atualiza);
    // The callback moves into the handler and so lives as long as the handler does. The handler
    // runs on each post and overwrites the four keys, so a key set directly in CONTA_ACRESCIMO1 is
    // lost unless the number in CONTA_CA1 leads to it.
    lista->BeforePost = [empresa = std::move(empresa)](TDataSet *d) {
        TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
        // Without a callback the accounts are looked up for company 0.
        const double e = empresa ? empresa() : 0;
        for (const auto &par : Contas) {
            const QVariant numero = d->FieldByName(QString::fromLatin1(par[0]))->AsVariant();
            d->FieldByName(QString::fromLatin1(par[1]))
                ->SetAsVariant(ChaveContaContabil(*banco->Handle(), numero, e));
        }
    };
    return lista;
}

void AbreListaTrabalho(TQuery *lista, const QVector<double> &titulos)
{
    // One parameter is named for each title: two titles give :T0,:T1.
    QStringList binds;
    for (int i = 0; i < titulos.size(); ++i)
        binds << QStringLiteral(":T%1").arg(i);
    // With no titles the IN list would be empty, which is not valid SQL; the false condition opens
    // the list with its columns and no rows instead.
    DefineSql(lista, titulos.isEmpty()
                         ? QStringLiteral("   AND 1 = 0")
                         : QStringLiteral("   AND W.SEQUENCIAL_MOVIMENTO_BANCARIO = 1"
                                          " AND W.SEQUENCIAL_TITULO_RECEBER IN (%1)")
                               .arg(binds.join(u',')));
    // Binding has to follow DefineSql, because the parameters exist once the new text is set.
    // Titles 15 and 22 go to T0 and T1.
    for (int i = 0; i < titulos.size(); ++i)
        lista->ParamByName(QStringLiteral("T%1").arg(i))->SetAsFloat(titulos[i]);
    lista->Open();
    lista->First();
}

// Unlike the form above, this one is not tied to movement 1 and leaves no parameters to bind.
void AbreListaTrabalho(TQuery *lista)
{
    DefineSql(lista, QString());
    lista->Open();
}

} // namespace orlex::receivables
