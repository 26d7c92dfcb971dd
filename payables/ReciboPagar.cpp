/*
 * Builds the data of payment receipts for selected payable titles, and holds the small rules for
 * their wording, dates and amounts. The selection has to be in ORLEX.CLAUSULA_IN under CHAVE 0
 * before CarregaRecibos or ValorPagoPagador is called, because both read the titles from there and
 * not from an argument. CarregaRecibos reads the titles once, works out each one's charges and
 * discounts, and gathers them into receipts by payee. A second pass then fills in the amount and
 * wording the layout calls for, querying the settlements again payee by payee. The payee of a
 * title is its customer when it has one and its supplier otherwise, and the SQL and the C++ code
 * must agree on that rule.
 */
#include "payables/ReciboPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/GeracaoParcelasPagar.h"
#include "platform/db/Fields.h"
#include "platform/report/Extenso.h"
#include "platform/rtl/SysUtils.h"

#include <QMap>
#include <QRegularExpression>

#include <memory>

namespace orlex::payables {

using orlex::frame::NovaConsulta;

// The comparison ignores blanks around the setting but not its case. An empty or unknown setting
// ends up as layout A, so a mistyped one gives that layout and no error.
TLayoutRecibo LayoutRecibo(const QString &configuracao)
{
    const QString v = configuracao.trimmed();
    if (v == QStringLiteral("LAYOUT_B"))
        return TLayoutRecibo::B;
    if (v == QStringLiteral("LAYOUT_C"))
        return TLayoutRecibo::C;
    if (v == QStringLiteral("LAYOUT_D"))
        return TLayoutRecibo::D;
    if (v == QStringLiteral("LAYOUT_E"))
        return TLayoutRecibo::E;
    if (v == QStringLiteral("LAYOUT_F"))
        return TLayoutRecibo::F;
    return TLayoutRecibo::A;
}

// CarregaRecibos uses this answer to decide whether its query has the day's parameters, while its
// switch names the same two layouts again to read the day's history. A layout added here needs its
// case there too.
bool PedeDataPagamento(TLayoutRecibo layout)
{
    return layout == TLayoutRecibo::C || layout == TLayoutRecibo::D;
}

// Layout A states the titles' own value, while the other layouts state what was paid, so only for
// them is there a paid amount to check.
bool ConfereValorPago(TLayoutRecibo layout) { return layout != TLayoutRecibo::A; }

// Months count from 1, and a number outside 1 to 12 gives an empty name instead of reading past
// the table. The names are decoded as UTF-8 because of the cedilla in "março".
QString NomeMesRecibo(int mes)
{
    static const char *const nomes[] = {"janeiro", "fevereiro", "março",    "abril",
                                        "maio",    "junho",     "julho",    "agosto",
                                        "setembro", "outubro",  "novembro", "dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

// The day is padded to two digits and the year is not: 5 March 2024 becomes "05 de março de 2024".
QString DataRecibo(TDateTime data)
{
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(data, ano, mes, dia);
    return QStringLiteral("%1 de %2 de %3").arg(dia, 2, 10, QLatin1Char('0')).arg(NomeMesRecibo(mes)).arg(ano);
}

QString ExtensoRecibo(double valor)
{
    return u'(' + orlex::report::ValorPorExtenso(valor) + u')';
}

// Accepts days from 1 January 1970 to 3650 days after today, both ends included. The time of day
// is dropped on both sides, so an hour on the last day does not push it out of range.
bool DataReciboValida(TDateTime data, TDateTime hoje)
{
    const TDateTime dia = DateOf(data);
    return dia >= EncodeDate(1970, 1, 1) && dia <= DateOf(hoje) + 3650;
}

// Chooses the wording from the number of settlements on any day, the title's settlement date (0
// while it is open) and the day of the receipt. For a title settled on 10 May, a receipt for 3 May
// says partial; one for 10 May says total when there was a single settlement and final when there
// were, say, three. With no settlement there is no text.
QString ReferenciaPagamento(int qtdBaixas, TDateTime dataBaixa, TDateTime dataPagamento)
{
    if (qtdBaixas <= 0)
        return {};
    const bool noDia = dataBaixa != 0 && DateOf(dataBaixa) == DateOf(dataPagamento);
    if (!noDia)
        return QStringLiteral("referente ao pagamento parcial do(s):");
    return qtdBaixas == 1 ? QStringLiteral("referente ao pagamento total do(s):")
                          : QStringLiteral("referente ao pagamento final do(s):");
}

// Type "P" makes the discount a percentage of the value, and any other type an amount in money. A
// discount of 5 on a value of 200 is 10.00 with "P" and 5.00 without it.
double ValorDescontoTitulo(double valor, double desconto, const QString &tipoDesconto)
{
    if (tipoDesconto == QStringLiteral("P"))
        return ArredondaValor(2, valor * desconto / 100);
    return ArredondaValor(2, desconto);
}

// Lateness and earliness are both counted in whole days between today and the original due date,
// not the current one. Four days late with a fine of 10, daily interest of 0.50 and other interest
// of 3 gives additions of 10 + 2 + 3 = 15.00. On the due day itself neither the fine, the daily
// interest nor the daily discount applies.
TEncargosRecibo EncargosRecibo(const TTituloRecibo &t, TDateTime hoje)
{
    TEncargosRecibo e;
    const double dia = DateOf(hoje);
    const double original = DateOf(t.VencimentoOriginal);
    const double atraso = dia - original;
    const double multa = atraso > 0 ? t.Multa : 0;
    const double mora = atraso > 0 ? atraso * t.MoraDiaria : 0;
    // ValorJuros is added even when the title is not late; only the fine and the daily interest
    // depend on the delay.
    e.Acrescimos = ArredondaValor(2, multa + mora + t.ValorJuros);
    double desconto = 0;
    // The title's discount is considered only when the net value differs from the face value at
    // two decimals. CarregaRecibos sets the net value to the face value when the title has no
    // payment row, so such a title gets no discount here.
    if (ArredondaValor(2, t.Valor) != ArredondaValor(2, t.ValorLiquido)) {
        // An open title is judged as if paid today. The limit is the discount date, or the current
        // due date when there is none, and a payment on the limit day still earns the discount.
        const double pago = t.Baixa != 0 ? DateOf(t.Baixa) : dia;
        const double limite = DateOf(t.DataDesconto != 0 ? t.DataDesconto : t.Vencimento);
        if (pago <= limite)
            desconto = ValorDescontoTitulo(t.Valor, t.Desconto, t.TipoDesconto);
    }
    // This is the lateness with its sign turned, so the daily discount and the late charges cannot
    // both apply. Three days early at 0.20 a day adds 0.60 to the discounts.
    const double antecipacao = original - dia;
    const double diario = antecipacao > 0 ? t.DescontoDiario * antecipacao : 0;
    e.Descontos = ArredondaValor(2, desconto + t.Abatimento + diario);
    return e;
}

namespace {

QString TextoRecibo(TDataSet *q, const char *campo)
{
    return q->FieldByName(QString::fromLatin1(campo))->AsString();
}
double NumeroRecibo(TDataSet *q, const char *campo)
{
    return q->FieldByName(QString::fromLatin1(campo))->AsFloat();
}
// A null date becomes 0, the value that EncargosRecibo, ReferenciaPagamento and CarregaRecibos
// test for to mean that there is no date.
TDateTime DataCampoRecibo(TDataSet *q, const char *campo)
{
    TField *f = q->FieldByName(QString::fromLatin1(campo));
    return f->IsNull() ? 0 : f->AsDateTime();
}
QString ValorMascaraRecibo(double valor)
{
    // Oracle's "FM99G999G990D00" in the Brazilian settings.
    return FormatFloat(QStringLiteral("#,##0.00"), valor);
}
// Two empty parts give an empty text and not a lone hyphen. That is the case of every customer
// payee, since the titles' query reads bank data from the supplier only.
QString JuntaRecibo(const QString &a, const QString &b)
{
    if (a.isEmpty() && b.isEmpty())
        return {};
    return a + QStringLiteral("-") + b;
}

// The payee of a title: its customer when it has one, else its supplier.
const char *const CondicaoPagadorRecibo =
    "   AND (CASE WHEN T.CODIGO_CLIENTE IS NULL THEN 0 ELSE 1 END) = :CLIENTE"
    "   AND (CASE WHEN T.CODIGO_CLIENTE IS NULL THEN T.CODIGO_FORNECEDOR ELSE T.CODIGO_CLIENTE END) = :CODIGO";
// This text opens the WHERE clause, so it must come before the payee condition, which starts with
// AND. Both expect the title table under the alias T.
const char *const SelecionadosRecibo =
    " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 0)";

// The flag goes with the code because customers and suppliers are numbered in separate tables, so
// a code alone does not tell which payee is meant. It must be 1 exactly when the title has a
// customer, as the CASE in the condition computes it.
void LigaPagadorRecibo(TQuery *q, bool cliente, double codigo)
{
    q->ParamByName(QStringLiteral("CLIENTE"))->SetAsInteger(cliente ? 1 : 0);
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(codigo);
}

// The day's paying settlements of the payee's selected titles (layouts C and D), ordered by
// title and date.
QList<THistoricoRecibo> HistoricoRecibo(bool cliente, double codigo, TDateTime data, double &total,
                                        int &qtdBaixas, TDateTime &baixa)
{
    // The three reference parameters are outputs. They are set to 0 before the rows are read, so a
    // day without settlements leaves them at 0 with an empty list.
    const QString pagador = QString::fromLatin1(CondicaoPagadorRecibo);
    const QString selecionados = QString::fromLatin1(SelecionadosRecibo);
    // The two halves of the union must keep the same columns in the same order, because the sort
    // names them by position: title, date, source, then payment key. The outer joins keep a
    // payment that has no bank movement or currency. Rows of PAGAMENTO_FATURA carry no document or
    // bank, so those columns are null there.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4044*/ 0 FATURA, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA,"),
         QStringLiteral("       P.DATA, P.VALOR_LIQUIDO, P.DOCUMENTO, P.OBSERVACAO, P.CODIGO_TIPO_BAIXA,"),
         QStringLiteral("       B.DESCRICAO TIPO_DESCRICAO, AG.CODIGO_BANCO, BA.NOME NOME_BANCO, I.CIFRA,"),
         QStringLiteral("       P.ID_PAGAMENTO_TITULO ORDEM"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_TITULO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO BA ON BA.CODIGO_BANCO = AG.CODIGO_BANCO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO"),
         selecionados + pagador,
         QStringLiteral("   AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')"),
         QStringLiteral("   AND P.DATA >= :DIA AND P.DATA < :DIA_SEGUINTE"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT 1 FATURA, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA,"),
         QStringLiteral("       P.DATA, P.VALOR_LIQUIDO, NULL DOCUMENTO, P.OBSERVACAO, P.CODIGO_TIPO_BAIXA,"),
         QStringLiteral("       B.DESCRICAO TIPO_DESCRICAO, NULL CODIGO_BANCO, NULL NOME_BANCO, I.CIFRA,"),
         QStringLiteral("       P.ID_PAGAMENTO_FATURA ORDEM"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_FATURA P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
         selecionados + pagador,
         QStringLiteral("   AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')"),
         QStringLiteral("   AND P.DATA >= :DIA AND P.DATA < :DIA_SEGUINTE"),
         QStringLiteral(" ORDER BY 2, 5, 1, 14")});
    LigaPagadorRecibo(q.get(), cliente, codigo);
    // The day is a half-open range from midnight to the next midnight, so a payment stored with a
    // time of day is still found.
    q->ParamByName(QStringLiteral("DIA"))->SetAsDateTime(DateOf(data));
    q->ParamByName(QStringLiteral("DIA_SEGUINTE"))->SetAsDateTime(DateOf(data) + 1);
    q->Open();
    // The qualifying settlements of each title, on any day.
    auto contagem = NovaConsulta(
        {QStringLiteral("SELECT (SELECT COUNT(*) FROM ORLEX_FIN.PAGAMENTO_TITULO P"),
         QStringLiteral("          JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral("         WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D'))"),
         QStringLiteral("     + (SELECT COUNT(*) FROM ORLEX_FIN.PAGAMENTO_FATURA P"),
         QStringLiteral("          JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral("         WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')) QTD"),
         QStringLiteral("  FROM DUAL")});
    // The rows are held here before any text is made, because a line's description depends on how
    // many lines its title has, which is known only once all of them are read.
    struct Linha {
        THistoricoRecibo h;
        bool fatura;
        double valor;
        QString cifra, tipo, documento, banco, nomeBanco;
        int codigoTipo;
    };
    QList<Linha> linhas;
    QMap<double, int> porTitulo;
    total = 0;
    qtdBaixas = 0;
    baixa = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        Linha l;
        l.h.Titulo = NumeroRecibo(q.get(), "SEQUENCIAL_TITULO_PAGAR");
        l.h.NumeroTitulo = QStringLiteral("Título No. ") + TextoRecibo(q.get(), "NUMERO_TITULO") + QStringLiteral(": ");
        l.h.Observacao = TextoRecibo(q.get(), "OBSERVACAO");
        l.fatura = q->FieldByName(QStringLiteral("FATURA"))->AsInteger() == 1;
        l.valor = NumeroRecibo(q.get(), "VALOR_LIQUIDO");
        l.cifra = TextoRecibo(q.get(), "CIFRA");
        l.tipo = TextoRecibo(q.get(), "TIPO_DESCRICAO");
        l.documento = TextoRecibo(q.get(), "DOCUMENTO");
        l.banco = TextoRecibo(q.get(), "CODIGO_BANCO");
        l.nomeBanco = TextoRecibo(q.get(), "NOME_BANCO");
        l.codigoTipo = q->FieldByName(QStringLiteral("CODIGO_TIPO_BAIXA"))->AsInteger();
        // The settlement count and date come from the title of the first row alone, which the sort
        // makes the one with the lowest key. For a payee with several titles, the reference
        // wording rests on that title.
        if (linhas.isEmpty()) {
            contagem->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(l.h.Titulo);
            contagem->Open();
            qtdBaixas = contagem->FieldByName(QStringLiteral("QTD"))->AsInteger();
            contagem->Close();
            baixa = DataCampoRecibo(q.get(), "DATA_BAIXA");
        }
        total += l.valor;
        porTitulo[l.h.Titulo] += 1;
        linhas << l;
    }
    QList<THistoricoRecibo> historico;
    for (Linha &l : linhas) {
        // Settlement type 29 is worded without a document number; the other types put the number
        // before the bank.
        QString d = l.codigoTipo == 29 ? l.tipo + QStringLiteral(" do Banco ") + l.banco + QStringLiteral(" - ") + l.nomeBanco
                                       : l.tipo + QStringLiteral(" Nº ") + l.documento + QStringLiteral(" do Banco ") +
                                             l.banco + QStringLiteral(" - ") + l.nomeBanco;
        // The amount is spelled out where the total alone would not show it: on rows of
        // PAGAMENTO_FATURA and when a title has more than one line that day. Two payments of 100
        // and 50 on one title each name their amount, while a single title payment does not.
        if (l.fatura || porTitulo.value(l.h.Titulo) > 1)
            d += QStringLiteral(" no valor de ") + l.cifra + ValorMascaraRecibo(l.valor);
        l.h.Descricao = d;
        historico << l.h;
    }
    total = ArredondaValor(2, total);
    return historico;
}

// The payment lines of layout F: title payments, payments of several titles and rebate
// occurrences of the payee's selected titles, ordered by date.
QList<TFormaPagamentoRecibo> FormasRecibo(bool cliente, double codigo)
{
    // The three sources are the ones ValorPagoPagador adds up, with the same conditions, so that
    // the lines listed match the amount stated on the receipt. Change one query and the other must
    // follow. Unlike the history of layouts C and D, the settlement type does not filter the rows
    // here; it is joined only for its description.
    const QString pagador = QString::fromLatin1(CondicaoPagadorRecibo);
    const QString selecionados = QString::fromLatin1(SelecionadosRecibo);
    // FONTE tells the loop below which source a row came from, and within a day it also sets the
    // order. The species of the first source is turned into text so that its column can be united
    // with the species code of the second.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4043*/ B.DESCRICAO, 0 FONTE, TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO) ESPECIE,"),
         QStringLiteral("       M.DOCUMENTO, P.DATA, P.VALOR_LIQUIDO VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_TITULO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"),
         selecionados + pagador,
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT B.DESCRICAO, 1 FONTE, ES.CODIGO_ESPECIE ESPECIE, T.NUMERO_TITULO DOCUMENTO, P.DATA,"),
         QStringLiteral("       P.VALOR_LIQUIDO VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_FATURA P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         selecionados + pagador,
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT O.DESCRICAO, 2 FONTE, NULL ESPECIE, NULL DOCUMENTO, H.DATA, TO_NUMBER(H.COMPLEMENTO) VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  JOIN ORLEX_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"),
         selecionados + pagador,
         QStringLiteral("   AND O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1"),
         QStringLiteral("   AND O.CAMPO_MODIFICACAO = 'A'"),
         QStringLiteral(" ORDER BY 5, 2")});
    LigaPagadorRecibo(q.get(), cliente, codigo);
    q->Open();
    QList<TFormaPagamentoRecibo> formas;
    for (q->First(); !q->Eof(); q->Next()) {
        TFormaPagamentoRecibo f;
        const int fonte = q->FieldByName(QStringLiteral("FONTE"))->AsInteger();
        // The padding lines up the columns that follow. A description longer than 30 characters is
        // kept whole and pushes them to the right.
        f.Tipo = QStringLiteral("Tipo: ") + TextoRecibo(q.get(), "DESCRICAO").leftJustified(30, u' ');
        QString documento;
        // A payment without a bank movement has neither species nor document and shows as "(0) 0".
        if (fonte == 0) {
            const QString especie = TextoRecibo(q.get(), "ESPECIE");
            const QString doc = TextoRecibo(q.get(), "DOCUMENTO");
            documento = u'(' + (especie.isEmpty() ? QStringLiteral("0") : especie) + QStringLiteral(") ") +
                        (doc.isEmpty() ? QStringLiteral("0") : doc);
        } else if (fonte == 1) {
            documento = u'(' + TextoRecibo(q.get(), "ESPECIE") + QStringLiteral(") ") + TextoRecibo(q.get(), "DOCUMENTO");
        } else {
            documento = QStringLiteral("(OCOR.)");
        }
        f.Documento = QStringLiteral("Documento: ") + documento.leftJustified(35, u' ');
        f.Data = QStringLiteral("Data: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataCampoRecibo(q.get(), "DATA"));
        f.Valor = QStringLiteral("Valor : ") + ValorMascaraRecibo(NumeroRecibo(q.get(), "VALOR"));
        formas << f;
    }
    return formas;
}

} // namespace

// Adds up title payments, payments from PAGAMENTO_FATURA and rebate occurrences of the payee's
// selected titles, on any day and whether or not the titles are settled. UNION ALL matters here: a
// plain UNION would merge equal amounts, and two payments of 100 would count as 100.
double ValorPagoPagador(bool cliente, double codigo)
{
    const QString pagador = QString::fromLatin1(CondicaoPagadorRecibo);
    const QString selecionados = QString::fromLatin1(SelecionadosRecibo);
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(VALOR), 0) VALOR_PAGO FROM ("),
         QStringLiteral("SELECT P.VALOR_LIQUIDO VALOR FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_TITULO P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         selecionados + pagador,
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT P.VALOR_LIQUIDO VALOR FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.PAGAMENTO_FATURA P ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         selecionados + pagador,
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT TO_NUMBER(H.COMPLEMENTO) VALOR FROM ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  JOIN ORLEX_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  JOIN ORLEX_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"),
         selecionados + pagador,
         QStringLiteral("   AND O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1"),
         QStringLiteral("   AND O.CAMPO_MODIFICACAO = 'A') X")});
    LigaPagadorRecibo(q.get(), cliente, codigo);
    q->Open();
    // A SUM without grouping returns one row even when nothing matches, and NVL makes it 0, so no
    // test for an empty result is needed.
    return ArredondaValor(2, NumeroRecibo(q.get(), "VALOR_PAGO"));
}

// Looks for the latest settlement of the same kinds that HistoricoRecibo lists. MAX over no rows
// still returns one row holding a null, so it is the field that is tested, and a title without
// such settlements gives a null QVariant.
QVariant UltimaDataPagamento(double titulo)
{
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4043*/ MAX(DATA) DATA FROM ("),
         QStringLiteral("SELECT P.DATA FROM ORLEX_FIN.PAGAMENTO_TITULO P"),
         QStringLiteral("  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT P.DATA FROM ORLEX_FIN.PAGAMENTO_FATURA P"),
         QStringLiteral("  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"),
         QStringLiteral(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')) X")});
    q->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(titulo);
    q->Open();
    TField *f = q->FieldByName(QStringLiteral("DATA"));
    return f->IsNull() ? QVariant() : QVariant(f->AsDateTime());
}

TEmpresaRecibo CarregaEmpresaRecibo(double empresa)
{
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4043*/ RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, CEP, UF, TELEFONE, CGC,"),
         QStringLiteral("       INSCRICAO_ESTADUAL FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(empresa);
    q->Open();
    TEmpresaRecibo e;
    // An unknown company gives a record with its default values and no error.
    if (q->IsEmpty())
        return e;
    e.RazaoSocial = TextoRecibo(q.get(), "RAZAO_SOCIAL");
    // Go by the contents here and not by the field names: Filial receives the street and number,
    // Endereco the city and postal code, and Fax the telephone.
    e.Filial = TextoRecibo(q.get(), "ENDERECO") + u' ' + TextoRecibo(q.get(), "NUMERO");
    e.Endereco = TextoRecibo(q.get(), "CIDADE") + u'-' + TextoRecibo(q.get(), "CEP");
    e.Cidade = TextoRecibo(q.get(), "CIDADE");
    e.CidadeUf = e.Cidade + QStringLiteral(" - ") + TextoRecibo(q.get(), "UF");
    e.Fax = TextoRecibo(q.get(), "TELEFONE");
    e.Cgc = TextoRecibo(q.get(), "CGC");
    e.InscricaoEstadual = TextoRecibo(q.get(), "INSCRICAO_ESTADUAL");
    // The punctuation is rebuilt from the digits alone, so it does not matter how the number was
    // stored. Fourteen digits such as 11222333000144 become 11.222.333/0001-44, and eleven are
    // grouped 3-3-3-2. Any other length keeps the stored text.
    QString digitos = e.Cgc;
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digitos.size() == 14)
        e.CgcFormatado = digitos.left(2) + u'.' + digitos.mid(2, 3) + u'.' + digitos.mid(5, 3) + u'/' +
                         digitos.mid(8, 4) + u'-' + digitos.mid(12, 2);
    else if (digitos.size() == 11)
        e.CgcFormatado = digitos.left(3) + u'.' + digitos.mid(3, 3) + u'.' + digitos.mid(6, 3) + u'-' +
                         digitos.mid(9, 2);
    else
        e.CgcFormatado = e.Cgc;
    return e;
}

// Returns one receipt per title for layout A; for the others, one per payee and settled state. The
// argument data is the payment day for layouts C and D and, when valid, also the date printed on
// the receipt. No matching title gives an empty list.
QList<TReciboPagar> CarregaRecibos(TLayoutRecibo layout, TDateTime data, TDateTime hoje)
{
    const bool doDia = PedeDataPagamento(layout);
    // The net value is the sum of the title's rows in PAGAMENTO_TITULO, or the face value when it
    // has none. Titles of companies not listed in ORLEX.EMPRESAS_PERMITIDAS are left out.
    QStringList sql{
        QStringLiteral("SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_EMISSAO,"),
        QStringLiteral("       T.DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_DESCONTO, T.DATA_BAIXA, T.OBSERVACAO,"),
        QStringLiteral("       T.VALOR, T.MULTA, T.MORA_DIARIA, T.VALOR_JUROS, T.DESCONTO, T.TIPO_DESCONTO,"),
        QStringLiteral("       T.ABATIMENTO, T.DESCONTO_DIARIO, T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR,"),
        QStringLiteral("       NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM ORLEX_FIN.PAGAMENTO_TITULO P"),
        QStringLiteral("             WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), T.VALOR) VALOR_LIQUIDO,"),
        QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE CIDADE_EMPRESA,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.TIPO_PESSOA ELSE C.TIPO_PESSOA END TIPO_PESSOA,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.RAZAO_SOCIAL ELSE C.RAZAO_SOCIAL END RAZAO_SOCIAL,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.ENDERECO || ' ' || F.NUMERO"),
        QStringLiteral("            ELSE C.ENDERECO || ' ' || C.NUMERO END ENDERECO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.UF ELSE C.UF END UF,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CIDADE ELSE C.CIDADE END CIDADE,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CGC ELSE C.CGC END CNPJ,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.FONE ELSE C.FONE END FONE,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_BANCO END CODIGO_BANCO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_AGENCIA END CODIGO_AGENCIA,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.DIGITO_AGENCIA END DIGITO_AGENCIA,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CONTA_CORRENTE_FORNECEDOR END CONTA,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.DIGITO_CONTA_CORRENTE END DIGITO_CONTA"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
        QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QString::fromLatin1(SelecionadosRecibo),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS)")};
    // This test does not look at the settlement type, so a title can pass it and still have no
    // line in the history. The second pass allows for that.
    if (doDia)
        sql << QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.PAGAMENTO_TITULO P")
            << QStringLiteral("                WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR")
            << QStringLiteral("                  AND P.DATA >= :DIA AND P.DATA < :DIA_SEGUINTE)");
    // Suppliers come before customers, then payees by code and titles by due date. The receipts
    // keep this order, and so do the lists of numbers and dates inside each one.
    sql << QStringLiteral(" ORDER BY CASE WHEN T.CODIGO_CLIENTE IS NULL THEN 0 ELSE 1 END,")
        << QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NULL THEN T.CODIGO_FORNECEDOR ELSE T.CODIGO_CLIENTE END,")
        << QStringLiteral("       T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_PAGAR");
    auto q = NovaConsulta(sql);
    // The two parameters exist in the text only when the clause above was added, so they are bound
    // under the same condition.
    if (doDia) {
        q->ParamByName(QStringLiteral("DIA"))->SetAsDateTime(DateOf(data));
        q->ParamByName(QStringLiteral("DIA_SEGUINTE"))->SetAsDateTime(DateOf(data) + 1);
    }
    q->Open();

    // A missing or out-of-range date is replaced by today for printing only. The history queries
    // keep using the date as it was given.
    const TDateTime dataRecibo = data != 0 && DataReciboValida(data, hoje) ? data : hoje;
    QList<TReciboPagar> recibos;
    // The key is the payee without the settled state, so a payee with both settled and open titles
    // has one total covering them all.
    QMap<QPair<int, double>, double> totalPagador;
    for (q->First(); !q->Eof(); q->Next()) {
        TTituloRecibo t;
        t.Valor = NumeroRecibo(q.get(), "VALOR");
        t.ValorLiquido = NumeroRecibo(q.get(), "VALOR_LIQUIDO");
        t.Multa = NumeroRecibo(q.get(), "MULTA");
        t.MoraDiaria = NumeroRecibo(q.get(), "MORA_DIARIA");
        t.ValorJuros = NumeroRecibo(q.get(), "VALOR_JUROS");
        t.Desconto = NumeroRecibo(q.get(), "DESCONTO");
        t.TipoDesconto = TextoRecibo(q.get(), "TIPO_DESCONTO");
        t.Abatimento = NumeroRecibo(q.get(), "ABATIMENTO");
        t.DescontoDiario = NumeroRecibo(q.get(), "DESCONTO_DIARIO");
        t.VencimentoOriginal = DataCampoRecibo(q.get(), "DATA_VENCIMENTO_ORIGINAL");
        t.Vencimento = DataCampoRecibo(q.get(), "DATA_VENCIMENTO");
        t.DataDesconto = DataCampoRecibo(q.get(), "DATA_DESCONTO");
        t.Baixa = DataCampoRecibo(q.get(), "DATA_BAIXA");
        const TEncargosRecibo encargos = EncargosRecibo(t, hoje);

        const bool cliente = !q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->IsNull();
        const double codigo = NumeroRecibo(q.get(), cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");
        const bool liquidada = t.Baixa != 0;
        const QString numero = TextoRecibo(q.get(), "NUMERO_TITULO");
        // The pointer refers to an element of the list and is good for this row only, since adding
        // a receipt may move the elements.
        TReciboPagar *r = nullptr;
        // Layout A skips the search, so each title opens its own receipt. For the others the three
        // compared values identify at most one receipt, and a payee with settled and open titles
        // gets two.
        if (layout != TLayoutRecibo::A) {
            for (TReciboPagar &existente : recibos)
                if (existente.Cliente == cliente && existente.CodigoPagador == codigo &&
                    existente.Liquidada == liquidada)
                    r = &existente;
        }
        if (!r) {
            recibos << TReciboPagar();
            r = &recibos.last();
            r->Cliente = cliente;
            r->CodigoPagador = codigo;
            r->Liquidada = liquidada;
            // From here to the end of the block, the values come from the first title of the
            // group. By the sort, the due date in VencimentoDesc is therefore the earliest one,
            // and later titles do not change it.
            r->TipoPessoa = TextoRecibo(q.get(), "TIPO_PESSOA");
            r->RazaoSocial = TextoRecibo(q.get(), "RAZAO_SOCIAL");
            r->Endereco = TextoRecibo(q.get(), "ENDERECO");
            r->Uf = TextoRecibo(q.get(), "UF");
            r->Cidade = TextoRecibo(q.get(), "CIDADE");
            QString cgc = TextoRecibo(q.get(), "CNPJ");
            cgc.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            // The person type and the number of digits must agree before punctuation is added: "J"
            // with 14, any other type with 11. Otherwise the bare digits are kept, unlike the
            // company's number, which falls back to the stored text.
            if (r->TipoPessoa == QStringLiteral("J") && cgc.size() == 14)
                cgc = cgc.left(2) + u'.' + cgc.mid(2, 3) + u'.' + cgc.mid(5, 3) + u'/' + cgc.mid(8, 4) + u'-' +
                      cgc.mid(12, 2);
            else if (r->TipoPessoa != QStringLiteral("J") && cgc.size() == 11)
                cgc = cgc.left(3) + u'.' + cgc.mid(3, 3) + u'.' + cgc.mid(6, 3) + u'-' + cgc.mid(9, 2);
            r->Cgc = cgc;
            r->Fone = TextoRecibo(q.get(), "FONE");
            r->Banco = TextoRecibo(q.get(), "CODIGO_BANCO");
            r->Agencia = JuntaRecibo(TextoRecibo(q.get(), "CODIGO_AGENCIA"), TextoRecibo(q.get(), "DIGITO_AGENCIA"));
            r->Conta = JuntaRecibo(TextoRecibo(q.get(), "CONTA"), TextoRecibo(q.get(), "DIGITO_CONTA"));
            r->AtualEmissao = DataRecibo(dataRecibo);
            r->NumeroTitulo = numero;
            const TDateTime vencimento = t.Vencimento;
            r->VencimentoDesc = TextoRecibo(q.get(), "CIDADE_EMPRESA").toUpper() + QStringLiteral(", ") +
                                DataRecibo(vencimento);
            r->RecebemosDe =
                QStringLiteral("Recebemos de ") + TextoRecibo(q.get(), "RAZAO_SOCIAL_EMPRESA").toUpper();
        }
        // Empty items are skipped so that the list has no doubled commas.
        auto junta = [](QString &lista, const QString &item) {
            if (item.isEmpty())
                return;
            lista += (lista.isEmpty() ? QString() : QStringLiteral(", ")) + item;
        };
        junta(r->Numeros, numero);
        junta(r->Emissoes, FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataCampoRecibo(q.get(), "DATA_EMISSAO")));
        junta(r->Vencimentos, FormatDateTime(QStringLiteral("dd/mm/yyyy"), t.Vencimento));
        const QString observacao = TextoRecibo(q.get(), "OBSERVACAO").trimmed();
        if (!observacao.isEmpty())
            r->Observacoes += (r->Observacoes.isEmpty() ? QString() : QStringLiteral("; ")) + observacao;
        // Rounding after each addition keeps binary fractions from piling up: 0.1 + 0.2 is stored
        // as 0.30 and not as a value slightly above it.
        r->ValorTotal = ArredondaValor(2, r->ValorTotal + t.Valor);
        r->ValorLiquido = ArredondaValor(2, r->ValorLiquido + t.ValorLiquido);
        r->Acrescimos = ArredondaValor(2, r->Acrescimos + encargos.Acrescimos);
        r->Descontos = ArredondaValor(2, r->Descontos + encargos.Descontos);
        r->Titulos << NumeroRecibo(q.get(), "SEQUENCIAL_TITULO_PAGAR");
        totalPagador[{cliente ? 1 : 0, codigo}] = ArredondaValor(2, totalPagador[{cliente ? 1 : 0, codigo}] + t.Valor);
    }
    // This has to be a second pass, because a payee's total is complete only after the last title
    // has been read.
    for (TReciboPagar &r : recibos) {
        // The total covers all the payee's titles read above, settled or not. ValorPagoPagador
        // also ignores the settled state, so the two amounts can be set side by side.
        r.ValorTitulo = totalPagador.value({r.Cliente ? 1 : 0, r.CodigoPagador});
        switch (layout) {
        case TLayoutRecibo::A:
            r.Valor = r.ValorTotal;
            r.ValorExtenso = r.ValorTotal;
            break;
        case TLayoutRecibo::C:
        case TLayoutRecibo::D: {
            double total = 0;
            int qtd = 0;
            TDateTime baixa = 0;
            r.Historico = HistoricoRecibo(r.Cliente, r.CodigoPagador, data, total, qtd, baixa);
            // Without settlements that day the reference stays empty and the amount is 0, though
            // the titles themselves are still listed.
            r.Referencia = r.Historico.isEmpty() ? QString() : ReferenciaPagamento(qtd, baixa, data);
            r.Valor = r.Historico.isEmpty() ? 0 : total;
            r.ValorExtenso = r.Valor;
            break;
        }
        default:
            // The words say the amount the receipt states, the paid total (never the titles'
            // value when less was paid).
            r.Valor = ValorPagoPagador(r.Cliente, r.CodigoPagador);
            r.ValorExtenso = r.Valor;
            r.Referencia = QStringLiteral("referente ao pagamento do(s):");
            // Only layout F lists the separate payments, so the extra query is not run for layouts
            // B and E.
            if (layout == TLayoutRecibo::F)
                r.Formas = FormasRecibo(r.Cliente, r.CodigoPagador);
            break;
        }
    }
    return recibos;
}

} // namespace orlex::payables
