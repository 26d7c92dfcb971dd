/*
 * Keeps the cheques of a settlement in a cached query over a view, and builds the insert, update
 * and delete that carry them to the cheque table. The constructor turns the column lists into SQL
 * text and ties the dataset events to the defaults and key lookups. The query stays closed until
 * Abre binds the day and the marker. Starting a cheque records the count held so far and then
 * fills its defaults through the owner's callbacks; posting it turns the bank, agency and species
 * codes into keys. The callbacks are read when a cheque is started, so they may be set after
 * construction.
 */
#include "receivables/ListaChequeRecebimento.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RecebimentoTitulo.h"

#include <memory>

namespace orlex::receivables {

namespace {

// The columns every statement writes, and those only an insert writes.
const char *const ColunasCheque[] = {"SEQUENCIAL_CHEQUE_PRE",
                                     "SEQUENCIAL_COBRANCA",
                                     "CODIGO_CLIENTE",
                                     "CODIGO_EMPENHO",
                                     "CODIGO_TIPO_BAIXA",
                                     "CODIGO_BANCO",
                                     "CODIGO_AGENCIA",
                                     "NUMERO_CONTA",
                                     "NUMERO_CHEQUE",
                                     "TIPO_PESSOA",
                                     "CPF",
                                     "VALOR",
                                     "DATA",
                                     "VENCIMENTO_ORIGINAL",
                                     "VENCIMENTO",
                                     "DATA_DEVOLUCAO",
                                     "NUMERO_COBRANCA",
                                     "ACRESCIMO",
                                     "DESCONTO",
                                     "SEQUENCIAL_AGENCIA",
                                     "PORTADOR",
                                     "CODIGO_REPRESENTANTE",
                                     "SEQUENCIAL_ESPECIE_TITULO",
                                     "CODIGO_BARRA"};
// Company and account are fixed when the cheque is created in NovoCheque; an update leaves them as
// they were.
const char *const ColunasInsercao[] = {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
                                       "SEQUENCIAL_CONTA_CORRENTE"};

// Matches whole names, so a date column added to ColunasCheque must be named here too, or it is
// sent as a plain parameter with its time of day.
bool ColunaData(const QString &c)
{
    return c == u"DATA" || c == u"VENCIMENTO_ORIGINAL" || c == u"VENCIMENTO" ||
           c == u"DATA_DEVOLUCAO";
}

// The value a statement sends for the column: the dates cut to the day (typed as dates, so
// that an empty one is an empty date on either engine), and on insert a collection number 0
// when none.
QString ValorCheque(const QString &c, bool insercao)
{
    // DATA, for instance, becomes TRUNC(CAST(:DATA AS DATE)).
    if (ColunaData(c))
        return QStringLiteral("TRUNC(CAST(:") + c + QStringLiteral(" AS DATE))");
    // An update takes the plain parameter instead, so a collection number cleared on an existing
    // cheque is written as null, not 0.
    if (insercao && c == u"NUMERO_COBRANCA")
        return QStringLiteral("NVL(:NUMERO_COBRANCA, 0)");
    return u':' + c;
}

// A first value of a statement of its own (values bound); Null without a row.
QVariant PrimeiroValor(const QStringList &sql,
                       const std::vector<std::pair<QString, QVariant>> &params)
{
    std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    // A row whose column is null gives the same answer as no row, so callers cannot tell the two
    // apart. With several rows the first one fetched counts, and the statements passed here set no
    // order.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
}

} // namespace

// The comparison with the marker is strict: with a marker of 500 the first cheque that can show is
// 501. DATA is cut to the day because the parameter is bound as a date without a time.
QStringList SqlListaCheque()
{
    return {QStringLiteral("SELECT V.*"), QStringLiteral("  FROM ORLEX_FIN.V_CHEQUE_PRE V"),
            QStringLiteral(" WHERE TRUNC(V.DATA) = :DATA"),
            QStringLiteral("   AND V.SEQUENCIAL_CHEQUE_PRE > :ultima_sequence"),
            QStringLiteral(" ORDER BY V.SEQUENCIAL_CHEQUE_PRE")};
}

TListaChequeRecebimento::TListaChequeRecebimento(TComponent *owner) : TComponent(owner)
{
    Q_Cheque_Pre =
        orlex::frame::NovaConsulta(this, QStringLiteral("Q_Cheque_Pre"), SqlListaCheque());
    // Posted rows wait in the cache and are written through the update object's statements,
    // because the select reads a view and not the table itself.
    Q_Cheque_Pre->SetCachedUpdates(true);
    auto *atualiza = new TUpdateSQL(this);
    atualiza->SetName(QStringLiteral("U_Cheque_Pre"));
    // The first two lists grow in step, so the n-th value belongs to the n-th column of the
    // insert; the third holds the assignments of the update.
    QStringList colunas, valores, pares;
    for (const char *coluna : ColunasCheque) {
        const QString c = QString::fromLatin1(coluna);
        colunas << c;
        valores << ValorCheque(c, true);
        pares << c + QStringLiteral(" = ") + ValorCheque(c, false);
    }
    // These go to the insert lists and not to pares, which keeps them out of the UPDATE.
    for (const char *coluna : ColunasInsercao) {
        const QString c = QString::fromLatin1(coluna);
        colunas << c;
        valores << u':' + c;
    }
    atualiza->InsertSQL()->SetText(
        QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (") + colunas.join(QStringLiteral(", ")) +
        QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + u')');
    // The OLD_ parameter carries the key as it was before the edit. The key is also among the
    // columns set, so the row must be found by its former value.
    atualiza->ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_FIN.CHEQUE_PRE SET ") + pares.join(QStringLiteral(", ")) +
        QStringLiteral(" WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"));
    atualiza->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.CHEQUE_PRE"
                       " WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"));
    Q_Cheque_Pre->SetUpdateObject(atualiza);
    // This event comes before the new row exists, so the count leaves it out: starting a third
    // cheque stores 2.
    Q_Cheque_Pre->BeforeInsert = [this](TDataSet *d) {
        v_total_cheques_inserido = d->RecordCount();
    };
    Q_Cheque_Pre->OnNewRecord = [this](TDataSet *d) { NovoCheque(d); };
    Q_Cheque_Pre->BeforePost = [this](TDataSet *d) { AntesDeGravar(d); };
}

void TListaChequeRecebimento::Abre(TDateTime data, double marcador)
{
    // The text is replaced on a closed query and the parameters are bound after it, since setting
    // new SQL rebuilds the parameter list. Abre can thus be called again with another day or
    // marker.
    Q_Cheque_Pre->Close();
    Q_Cheque_Pre->SQL()->SetText(SqlListaCheque().join(u'\n'));
    Q_Cheque_Pre->ParamByName(QStringLiteral("DATA"))->SetAsDate(data);
    Q_Cheque_Pre->ParamByName(QStringLiteral("ultima_sequence"))->SetAsFloat(marcador);
    Q_Cheque_Pre->Open();
    // The view's names come from outer joins and are never written; the table's own rules
    // are the database's.
    for (int i = 0; i < Q_Cheque_Pre->FieldCount(); ++i)
        Q_Cheque_Pre->Fields(i)->SetRequired(false);
    // FindField tolerates a missing column and the format is then skipped, whereas Total looks the
    // same column up with FieldByName, which raises an error when it is absent.
    if (TField *valor = Q_Cheque_Pre->FindField(QStringLiteral("VALOR")))
        valor->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
}

double TListaChequeRecebimento::Total() const
{
    // Rows are numbered from 1 and read by number, without First or Next calls on the list the
    // screen is showing. The sum is not rounded, and an empty list gives 0.
    double total = 0;
    const TField *valor = Q_Cheque_Pre->FieldByName(QStringLiteral("VALOR"));
    for (int i = 1; i <= Q_Cheque_Pre->RecordCount(); ++i)
        total += Q_Cheque_Pre->RowFloat(i, valor);
    return total;
}

// A new cheque: its key, company, date, agent, bank account of the settlement and the
// company's cheque species.
void TListaChequeRecebimento::NovoCheque(TDataSet *d)
{
    auto campo = [d](const char *nome) { return d->FieldByName(QLatin1String(nome)); };
    // Without the callback the company is 0, which goes into both company fields and into the
    // species lookup further down.
    const double empresa = EmpresaLocal ? EmpresaLocal() : 0;
    campo("TIPO_PESSOA")->SetAsString(QStringLiteral("F"));
    campo("CODIGO_EMPRESA")->SetAsFloat(empresa);
    campo("CODIGO_EMPRESA_LOCAL")->SetAsFloat(empresa);
    campo("NUMERO_COBRANCA")->SetAsInteger(0);
    if (DataBase)
        campo("DATA")->SetAsDateTime(DataBase());
    // The key is taken when the cheque is started, not when it is written, so a cheque refused by
    // the account check below has already used one up.
    campo("SEQUENCIAL_CHEQUE_PRE")
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CHEQUE_PRE")));
    if (Representante)
        campo("CODIGO_REPRESENTANTE")->SetAsVariant(Representante());
    // With the callback unset the account field is left alone and nothing is checked. Once it is
    // set, an account is compulsory for the new cheque.
    if (NumeroConta) {
        const QVariant numero = NumeroConta();
        // A blank number skips the query and stays null, so it meets the same refusal as a number
        // that names no account.
        const QVariant conta =
            numero.toString().trimmed().isEmpty()
                ? QVariant()
                : PrimeiroValor({QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE"),
                                 QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE"),
                                 QStringLiteral(" WHERE NUMERO_CONTA = :NUMERO_CONTA")},
                                {{QStringLiteral("NUMERO_CONTA"), numero}});
        if (conta.isNull()) {
            MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, {mbOK}, 0);
            if (FocaConta)
                FocaConta();
            // Abort raises a silent exception: the message and the focus change must come before
            // it, and the species defaults below are not reached.
            Abort();
        }
        campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsVariant(conta);
    }
    // The species takes two steps: the company's parameters give its key, and the key gives the
    // code and description shown.
    const QVariant especie = PrimeiroValor(
        {QStringLiteral("SELECT P.SEQUENCIAL_ESPECIE_CHEQUE FROM ORLEX_FIN.PARAMETROS P"),
         QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")},
        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT CODIGO_ESPECIE, DESCRICAO FROM ORLEX_FIN.ESPECIE_TITULO"),
         QStringLiteral(" WHERE SEQUENCIAL_ESPECIE_TITULO = :ESPECIE")});
    // When the company has no species set, this binds null; an SQL comparison with null matches no
    // row, so both fields below end up null.
    q->ParamByName(QStringLiteral("ESPECIE"))->SetValue(especie);
    q->Open();
    // The code is filled in here but not the species key. AntesDeGravar derives the key from
    // whatever code the cheque holds when posted, so a code changed in between is respected.
    campo("CODIGO_ESPECIE")->SetAsVariant(q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant());
    campo("DESCRICAO_ESPECIE")->SetAsVariant(q->IsEmpty() ? QVariant() : q->Fields(1)->AsVariant());
}

// The agency's key by the cheque's bank and agency codes, the species' key by its code; null
// when there is none.
void TListaChequeRecebimento::AntesDeGravar(TDataSet *d)
{
    auto campo = [d](const char *nome) { return d->FieldByName(QLatin1String(nome)); };
    const QString agencia = campo("CODIGO_AGENCIA")->AsString().trimmed();
    bool numero = false;
    // Blank or non-numeric text leaves numero false; "0123" is looked up as 123, while "12-3"
    // counts as no number.
    const double codigoAgencia = agencia.toDouble(&numero);
    // The key is worked out again on each post, so one found for an earlier bank or agency does
    // not survive a change of either. A missing bank or an agency that is not a number gives null
    // without a query, and posting goes on.
    campo("SEQUENCIAL_AGENCIA")
        ->SetAsVariant(
            campo("CODIGO_BANCO")->IsNull() || !numero
                ? QVariant()
                : PrimeiroValor(
                      {QStringLiteral("SELECT SEQUENCIAL_AGENCIA"
                                      " FROM ORLEX_FIN.AGENCIA"),
                       QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO"),
                       QStringLiteral("   AND CODIGO_AGENCIA = :CODIGO_AGENCIA")},
                      {{QStringLiteral("CODIGO_BANCO"), campo("CODIGO_BANCO")->AsVariant()},
                       {QStringLiteral("CODIGO_AGENCIA"), codigoAgencia}}));
    // The table receives this key and not the code, which is absent from the column lists. An
    // unknown code stores null and does not stop the post.
    campo("SEQUENCIAL_ESPECIE_TITULO")
        ->SetAsVariant(PrimeiroValor(
            {QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO"
                            " FROM ORLEX_FIN.ESPECIE_TITULO"),
             QStringLiteral(" WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE")},
            {{QStringLiteral("CODIGO_ESPECIE"), campo("CODIGO_ESPECIE")->AsVariant()}}));
}

} // namespace orlex::receivables
