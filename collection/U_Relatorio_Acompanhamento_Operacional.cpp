/*
 * Prints the documents returned by one query as a landscape band report, grouped by agent, with
 * comment rows under a document, a subtotal per agent and a grand total. The helpers in
 * orlex::collection turn a filter into header texts and lay out labels, column headings and the
 * footer for whatever component they are given. The form creates its query in the constructor and
 * its bands in FormCreate, which has to run before Cabecalho can fill the header lines;
 * AbreConsulta then loads the rows for the same filter. During printing the band events pass the
 * money along: the document line adds to the agent's counters, the agent footer prints them and
 * adds them to the totals, and the summary prints the totals. Those counters are shared by the
 * events, so the result depends on the order in which the bands print.
 */
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"

#include "collection/AcompanhamentoSql.h"
#include "collection/U_Tipos_Relatorio.h"
#include "frame/U_Funcoes.h"

#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

ORLEX_HANDLERS(TF_Relatorio_Acompanhamento_Operacional, ORLEX_HANDLER(FormCreate))

namespace orlex::collection {

// Turns a filter into ready texts and touches no label, so the choice of wording stays apart from
// the layout. An empty company list becomes "< Todas >".
TCabecalhoAcompanhamento MontaCabecalho(const TFiltrosAcompanhamento &f)
{
    TCabecalhoAcompanhamento c;
    c.Empresa = f.Empresas.isEmpty() ? QStringLiteral("< Todas >") : f.Empresas;
    const auto codigo = [](int valor, const QString &nome, const char *todos, QString &texto,
                           QString &descricao) {
        texto = valor == 0 ? QString::fromUtf8(todos) : QString::number(valor);
        descricao = valor == 0 ? QString() : nome;
    };
    codigo(f.Regiao, f.NomeRegiao, "<Todas>", c.Regiao, c.NomeRegiao);
    codigo(f.Equipe, f.NomeEquipe, "<Todas>", c.Equipe, c.NomeEquipe);
    codigo(f.Representante, f.NomeRepresentante, "<Todos>", c.Agente, c.NomeAgente);
    // Criterion 0 gives a window in days, so 5 and 30 read "5 a 30", and it is the only one that
    // shows the reference date.
    if (f.Criterio == 0) {
        c.Criterio = QStringLiteral("Dias Atraso");
        c.Janela = QString::number(f.DiasDe) + QStringLiteral(" a ") + QString::number(f.DiasAte);
        c.MostraDe = true;
        c.Data = f.DataTexto;
    } else {
        // Criteria 1 and 2 both arrive here and show the window as two dates. Data is left empty,
        // which is harmless because MostraDe hides its label.
        c.Criterio = QStringLiteral("Vencimento");
        c.Janela = DateToStr(f.Inicio) + QStringLiteral(" a ") + DateToStr(f.Fim);
        c.MostraDe = false;
    }
    return c;
}

// Writes through the label pointers without checking them, so the structure must come from
// CriaLinhasCabecalho first.
void TLinhasCabecalho::Preenche(const TFiltrosAcompanhamento &f)
{
    const TCabecalhoAcompanhamento c = MontaCabecalho(f);
    Empresa->SetCaption(c.Empresa);
    Regiao->SetCaption(c.Regiao);
    NomeRegiao->SetCaption(c.NomeRegiao);
    Equipe->SetCaption(c.Equipe);
    NomeEquipe->SetCaption(c.NomeEquipe);
    Agente->SetCaption(c.Agente);
    NomeAgente->SetCaption(c.NomeAgente);
    Criterio->SetCaption(c.Criterio);
    Janela->SetCaption(c.Janela);
    // The word "De", the date's title and the date go on and off together. They are set on each
    // call, so a form filled again with another criterion does not keep the earlier state.
    De->SetEnabled(c.MostraDe);
    DataTitulo->SetEnabled(c.MostraDe);
    Data->SetEnabled(c.MostraDe);
    Data->SetCaption(c.Data);
}

// Creates a label owned by dono and placed on banda; the returned pointer is for changing the
// caption later, not for deleting. Height 13 and font size 7 are fixed here, so a caller wanting
// another size must set it afterwards, as RodapePaisagem does.
TQRLabel *NovoRotulo(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
                     const QString &texto, bool negrito, TAlignment alinhamento)
{
    auto *l = new TQRLabel(dono);
    l->SetParent(banda);
    l->SetBounds(x, y, largura, 13);
    l->SetCaption(texto);
    l->SetAlignment(alinhamento);
    l->Font()->SetSize(7);
    if (negrito)
        l->Font()->SetStyle(fsBold);
    return l;
}

// Places one bold heading per column at the column's own left, width and alignment, so headings
// and the fields built from the same table stay lined up.
void RotulosColunas(TComponent *dono, TQRCustomBand *banda, double y,
                    std::span<const TColunaRelatorio> colunas)
{
    for (const TColunaRelatorio &col : colunas)
        NovoRotulo(dono, banda, col.X, y, col.Largura, QString::fromUtf8(col.Titulo), true,
                   col.Direita ? taRightJustify : taLeftJustify);
}

// Lays out the header lines and returns the labels whose text depends on the filter. Those start
// empty and get their captions from Preenche; the fixed titles are not kept, since nothing changes
// them later.
TLinhasCabecalho CriaLinhasCabecalho(TComponent *dono, TQRCustomBand *c, const QString &codigo)
{
    const auto r = [&](double x, double y, double w, const QString &t, bool negrito = false,
                       TAlignment a = taLeftJustify) {
        return NovoRotulo(dono, c, x, y, w, t, negrito, a);
    };
    TLinhasCabecalho l;
    r(0, 2, 70, QStringLiteral("Empresa:"), true);
    l.Empresa = r(72, 2, 520, QString());
    r(0, 16, 70, QStringLiteral("Região Venda:"), true);
    l.Regiao = r(72, 16, 50, QString());
    l.NomeRegiao = r(124, 16, 300, QString());
    r(0, 30, 70, QStringLiteral("Equipe Venda:"), true);
    l.Equipe = r(72, 30, 50, QString());
    l.NomeEquipe = r(124, 30, 300, QString());
    r(0, 44, 70, QStringLiteral("Agente:"), true);
    l.Agente = r(72, 44, 50, QString());
    l.NomeAgente = r(124, 44, 300, QString());
    l.Criterio = r(500, 16, 70, QString(), true);
    l.De = r(572, 16, 16, QStringLiteral("De"));
    l.Janela = r(590, 16, 200, QString());
    l.DataTitulo = r(500, 30, 70, QStringLiteral("Data:"), true);
    l.Data = r(572, 30, 100, QString());
    // The report code ends at 947 + 100 = 1047, the right edge shared by the last column of the
    // document line (940 + 107).
    r(947, 44, 100, codigo, true, taRightJustify);
    return l;
}

// Adapts the base's footer to the landscape page and adds the user's name, read from dados. The
// shifts are relative to the current positions, so call it once per form: a second call would move
// everything another 328 to the right.
void RodapePaisagem(TF_Relatorio_Default *rel, TDataSet *dados)
{
    // The landscape band's width over the portrait one of the base's layout.
    constexpr double ganho = 328;
    rel->QRShape1->SetWidth(rel->QRShape1->Width() + ganho);
    rel->QRShapeRodape->SetWidth(rel->QRShapeRodape->Width() + ganho);
    for (TQRPrintable *p : {static_cast<TQRPrintable *>(rel->QRLabelEmissao),
                            static_cast<TQRPrintable *>(rel->QRSysDataEmissao),
                            static_cast<TQRPrintable *>(rel->QRLabelPagina),
                            static_cast<TQRPrintable *>(rel->QRSysDataPagina)})
        p->SetLeft(p->Left() + ganho);
    NovoRotulo(rel, rel->QRBandRodape, 0, 6, 44, QStringLiteral("Usuário:"));
    auto *usuario = new TQRDBText(rel);
    usuario->SetParent(rel->QRBandRodape);
    usuario->SetBounds(46, 6, 200, 13);
    usuario->SetDataSet(dados);
    usuario->SetDataField(QStringLiteral("USUARIO"));
    // Runs after the user label and field are added so that they get size 8 too; earlier, they
    // would keep the size they were created with.
    for (int i = 0; i < rel->QRBandRodape->PrintableCount(); ++i)
        rel->QRBandRodape->Printables(i)->Font()->SetSize(8);
    // The handler captures the QuickRep pointer by value, because it runs during printing, long
    // after this function has returned. It replaces the printed text with the report's issue
    // moment, including hours and minutes.
    TQuickRep *quick = rel->QuickRep;
    rel->QRSysDataEmissao->OnPrint = [quick](TObject *, QString &texto) {
        texto = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:mm"), quick->IssueMoment());
    };
}

} // namespace orlex::collection

namespace {
constexpr int Fonte = 7;
const QString MascaraTotal = QStringLiteral("##,###,##0.00");
const QString MascaraData = QStringLiteral("dd/mm/yyyy");

// The columns of the document line: heading, field, left, width, alignment.
using TColuna = orlex::collection::TColunaRelatorio;
// This table drives both the headings and the document line. ColunaValor below points into it by
// position, so inserting or moving a column before "Atualizado" means adjusting those indices, or
// subtotals would print under the wrong column. Their order, VALOR, VALOR_ABERTO, VALOR_RECEBIDO,
// SALDO_DEVEDOR, SALDO, must also match the arrays in the two total events.
constexpr TColuna Colunas[] = {
    {"Emp", "CODIGO_EMPRESA", 0, 22, true, ""},
    {"Tipo", "ESPECIE", 26, 24, false, ""},
    {"Espécie", "CODIGO_ESPECIE", 52, 36, false, ""},
    {"Cobr", "ID_ESPECIE_COBRANCA", 90, 24, true, ""},
    {"Cód.", "CODIGO_CLIENTE", 116, 40, true, ""},
    {"Cliente", "RAZAO_SOCIAL_CLIENTE", 160, 170, false, ""},
    {"Chave", "SEQUENCIAL_TITULO_RECEBER", 332, 42, true, ""},
    {"Documento", "DOCUMENTO", 382, 68, false, ""},
    {"Emissão", "DATA_DE_EMISSAO", 452, 52, false, "dd/mm/yyyy"},
    {"Vencimento", "DATA_VENCIMENTO", 506, 56, false, "dd/mm/yyyy"},
    {"Atraso", "ATRASO", 564, 34, true, ""},
    {"Valor Original", "VALOR", 600, 66, true, "###,###,##0.00"},
    {"Valor Aberto", "VALOR_ABERTO", 668, 66, true, "###,###,##0.00"},
    {"Recebido", "VALOR_RECEBIDO", 736, 62, true, "###,###,##0.00"},
    {"Pendente", "SALDO_DEVEDOR", 800, 62, true, "###,###,##0.00"},
    {"Atualizado", "SALDO", 864, 66, true, "###,###,##0.00"},
    {"Situação do Cliente", "BLOQUEIO_CLIENTE", 940, 107, false, ""},
};
// The value columns' positions in Colunas (the subtotals and totals print under them).
constexpr int ColunaValor[5] = {11, 12, 13, 14, 15};
} // namespace

// The query exists from construction on, so FormCreate can bind the report and its fields to it.
// The text set here is a starting one; AbreConsulta replaces it according to the filter.
TF_Relatorio_Acompanhamento_Operacional::TF_Relatorio_Acompanhamento_Operacional(
    TComponent *owner)
    : TF_Relatorio_Default(owner)
{
    Q_Relatorio = new TQuery(this);
    Q_Relatorio->SetName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SetDatabaseName(QStringLiteral("Data_Base"));
    Q_Relatorio->SQL()->SetText(orlex::collection::SqlRelatorioAcompanhamento(true).join(u'\n'));
}

// The bands are made once the layout of the base is read.
void TF_Relatorio_Acompanhamento_Operacional::FormCreate(TObject *)
{
    QuickRep->Page()->SetOrientation(poLandscape);
    QuickRep->SetDataSet(Q_Relatorio);
    QuickRep->SetReportTitle(QStringLiteral("Acompanhamento de Inadimplência Operacional - Analítico"));
    QRLabel1->SetCaption(QuickRep->ReportTitle());
    // Routes the start of the report to this class's handler, which runs the base's one and then
    // clears the counters.
    QuickRep->BeforePrint = [this](TObject *s, bool &p) { F_Relatorio_DefaultBeforePrint(s, p); };

    // Header lines and column headings, on every page.
    QRBandCabecalho = new TQRBand(this);
    QRBandCabecalho->SetBandType(rbColumnHeader);
    QRBandCabecalho->SetParentReport(QuickRep);
    QRBandCabecalho->SetHeight(82);
    TQRBand *c = QRBandCabecalho;
    Linhas = orlex::collection::CriaLinhasCabecalho(this, c, QStringLiteral("FIN070"));
    Rotulo(c, 700, 2, 347, QStringLiteral("Resultado considerando Permissão de Região de Venda"),
           true, taRightJustify);
    // The headings sit at 64 and the rule at 78, inside the band's height of 82; another header
    // line would need all three moved.
    orlex::collection::RotulosColunas(this, c, 64, Colunas);
    auto *linha = new TQRShape(this);
    linha->SetParent(c);
    linha->SetShape(qrsHorLine);
    linha->SetBounds(0, 78, c->Width(), 3);

    // Agent: a boxed bold line; its footer the subtotals.
    QRGroup1 = new TQRGroup(this);
    QRGroup1->SetParentReport(QuickRep);
    // A group breaks when the expression's value differs from the previous row's, so the rows of
    // one agent must arrive together; otherwise the agent would get several boxes and subtotals.
    QRGroup1->SetExpression(QStringLiteral("CODIGO_REPRESENTANTE"));
    QRGroup1->SetHeight(18);
    QRGroup1->Frame().DrawTop = QRGroup1->Frame().DrawBottom = true;
    QRGroup1->Frame().DrawLeft = QRGroup1->Frame().DrawRight = true;
    Rotulo(QRGroup1, 4, 2, 40, QStringLiteral("Agente:"), true);
    Campo(QRGroup1, 46, 2, 50, QStringLiteral("CODIGO_REPRESENTANTE"), QString(), taLeftJustify,
          true);
    Campo(QRGroup1, 100, 2, 500, QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"), QString(),
          taLeftJustify, true);
    QRGroup1->AfterPrint = [this](TObject *s, bool p) { QRGroup1AfterPrint(s, p); };

    // Document: one line, whatever its number of comment rows.
    QRGroup2 = new TQRGroup(this);
    QRGroup2->SetParentReport(QuickRep);
    QRGroup2->SetExpression(QStringLiteral("SEQUENCIAL_TITULO_RECEBER+SEQUENCIAL_CHEQUE_PRE"));
    QRGroup2->SetHeight(14);
    for (const TColuna &col : Colunas)
        Campo(QRGroup2, col.X, 1, col.Largura, QString::fromUtf8(col.Campo),
              QString::fromUtf8(col.Mascara), col.Direita ? taRightJustify : taLeftJustify);
    QRGroup2->AfterPrint = [this](TObject *s, bool p) { QRGroup2AfterPrint(s, p); };

    // Comment line, one per row.
    QRBand1 = new TQRBand(this);
    QRBand1->SetBandType(rbDetail);
    QRBand1->SetParentReport(QuickRep);
    QRBand1->SetHeight(15);
    Campo(QRBand1, 160, 1, 60, QStringLiteral("DATA_OCORRENCIA"), MascaraData);
    Campo(QRBand1, 222, 1, 825, QStringLiteral("COMENTARIO"));
    QRBand1->BeforePrint = [this](TObject *s, bool &p) { QRBand1BeforePrint(s, p); };

    QRBand3 = new TQRBand(this);
    QRBand3->SetBandType(rbGroupFooter);
    QRBand3->SetParentReport(QuickRep);
    QRBand3->SetHeight(20);
    // Ties the footer to the agent group, so it prints when the agent changes and after the last
    // one.
    QRGroup1->SetFooterBand(QRBand3);
    SummaryBand1 = new TQRBand(this);
    SummaryBand1->SetBandType(rbSummary);
    SummaryBand1->SetParentReport(QuickRep);
    SummaryBand1->SetHeight(20);
    Rotulo(SummaryBand1, 500, 4, 90, QStringLiteral("TOTAL"), true);
    for (int i = 0; i < 5; ++i) {
        const TColuna &col = Colunas[ColunaValor[i]];
        // The total labels start 10 further left than their column and are 10 wider, leaving room
        // for larger sums while keeping the right edge: for VALOR, 590 + 76 = 666, the same as 600
        // + 66.
        lbSubtotal[i] = Rotulo(QRBand3, col.X - 10, 4, col.Largura + 10, QString(), true,
                               taRightJustify);
        lbTotal[i] = Rotulo(SummaryBand1, col.X - 10, 4, col.Largura + 10, QString(), true,
                            taRightJustify);
    }
    for (TQRCustomBand *b : {static_cast<TQRCustomBand *>(QRBand3),
                             static_cast<TQRCustomBand *>(SummaryBand1)}) {
        auto *l = new TQRShape(this);
        l->SetParent(b);
        l->SetShape(qrsHorLine);
        // The rule covers the five value columns, from 590 to 930, where "Atualizado" ends (864 +
        // 66).
        l->SetBounds(Colunas[ColunaValor[0]].X - 10, 0, 340, 3);
    }
    QRBand3->BeforePrint = [this](TObject *s, bool &p) { QRBand3BeforePrint(s, p); };
    SummaryBand1->BeforePrint = [this](TObject *s, bool &p) { SummaryBand1BeforePrint(s, p); };

    orlex::collection::RodapePaisagem(this, Q_Relatorio);
    QRBandRodape->BeforePrint = [this](TObject *s, bool &p) { QRBand4BeforePrint(s, p); };
}

TQRLabel *TF_Relatorio_Acompanhamento_Operacional::Rotulo(TQRCustomBand *banda, double x,
                                                          double y, double largura,
                                                          const QString &texto, bool negrito,
                                                          TAlignment alinhamento)
{
    return orlex::collection::NovoRotulo(this, banda, x, y, largura, texto, negrito, alinhamento);
}

// Creates a field bound to Q_Relatorio, so it shows the row the query is on when its band prints.
// An empty mask is passed on for columns that have none.
TQRDBText *TF_Relatorio_Acompanhamento_Operacional::Campo(TQRCustomBand *banda, double x,
                                                          double y, double largura,
                                                          const QString &campo,
                                                          const QString &mascara,
                                                          TAlignment alinhamento, bool negrito)
{
    auto *t = new TQRDBText(this);
    t->SetParent(banda);
    t->SetBounds(x, y, largura, 13);
    t->SetDataSet(Q_Relatorio);
    t->SetDataField(campo);
    t->SetMask(mascara);
    t->SetAlignment(alinhamento);
    t->Font()->SetSize(Fonte);
    if (negrito)
        t->Font()->SetStyle(fsBold);
    return t;
}

// Needs the labels made in FormCreate.
void TF_Relatorio_Acompanhamento_Operacional::Cabecalho(
    const orlex::collection::TFiltrosAcompanhamento &f)
{
    Linhas.Preenche(f);
}

// Reopens the query for a filter. The SQL text is rebuilt on each call, so block choices made for
// an earlier filter do not linger, and the blocks are settled before the parameters are filled.
// With selecionados the SELECIONADO block is enabled as well.
void TF_Relatorio_Acompanhamento_Operacional::AbreConsulta(
    const orlex::collection::TFiltrosAcompanhamento &f, bool selecionados)
{
    TQuery *q = Q_Relatorio;
    q->Close();
    q->SQL()->SetText(orlex::collection::SqlRelatorioAcompanhamento(f.Cheques).join(u'\n'));
    // A company list holding only blanks counts as no company filter.
    AtivaBlocosSQL(q, {QStringLiteral("EMPRESA")}, !f.Empresas.trimmed().isEmpty());
    AtivaBlocosSQL(q, {QStringLiteral("DIAS_VENCIMENTO")}, f.Criterio == 0);
    AtivaBlocosSQL(q, {QStringLiteral("PERIODO_VENCIMENTO")}, f.Criterio == 1);
    AtivaBlocosSQL(q, {QStringLiteral("REGUA_COBRANCA")}, f.Criterio == 2);
    AtivaBlocosSQL(q, {QStringLiteral("SELECIONADO")}, selecionados);
    // Region, team and agent are passed even when 0, unlike the company, which has a block of its
    // own.
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(f.Regiao);
    q->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsInteger(f.Equipe);
    q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetAsInteger(f.Representante);
    q->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(f.Data);
    // The window parameters are filled only under the criterion that enables their block: days for
    // 0, due dates for 1. Criterion 2 sets neither pair and relies on the parameters common to
    // all.
    if (f.Criterio == 0) {
        q->ParamByName(QStringLiteral("DIAS"))->SetAsInteger(f.DiasDe);
        q->ParamByName(QStringLiteral("DIAS2"))->SetAsInteger(f.DiasAte);
    }
    if (f.Criterio == 1) {
        q->ParamByName(QStringLiteral("INI_VENCIMENTO"))->SetAsDateTime(f.Inicio);
        q->ParamByName(QStringLiteral("FIM_VENCIMENTO"))->SetAsDateTime(f.Fim);
    }
    q->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(f.Criterio);
    q->Open();
}

// Clears both levels of counters at the start of a run, so printing the same form again does not
// add to the sums of the previous run.
void TF_Relatorio_Acompanhamento_Operacional::F_Relatorio_DefaultBeforePrint(TObject *Sender,
                                                                             bool &PrintReport)
{
    TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(Sender, PrintReport);
    valor = valor_aberto = valor_recebido = saldo_real = saldo_corrigido = 0;
    total_valor = total_valor_aberto = total_valor_recebido = total_saldo_real =
        total_saldo_corrigido = 0;
}

// Starts the agent's subtotals from zero once its heading has printed. By then the previous
// agent's footer has already used the old values, and the new agent's documents have not yet been
// added.
void TF_Relatorio_Acompanhamento_Operacional::QRGroup1AfterPrint(TObject *, bool)
{
    valor = valor_aberto = valor_recebido = saldo_real = saldo_corrigido = 0;
}

// Adds the document's values when its line prints, not per detail row: a document of 100.00 with
// three comment rows comes as three rows but counts 100.00 once.
void TF_Relatorio_Acompanhamento_Operacional::QRGroup2AfterPrint(TObject *, bool)
{
    const auto v = [this](const char *campo) {
        return Q_Relatorio->FieldByName(QLatin1String(campo))->AsFloat();
    };
    valor += v("VALOR");
    valor_aberto += v("VALOR_ABERTO");
    valor_recebido += v("VALOR_RECEBIDO");
    saldo_real += v("SALDO_DEVEDOR");
    saldo_corrigido += v("SALDO");
}

// A row without a comment, or a report run without comments, gets a band of height 0 and takes no
// space. The height is set both ways on each row, since the row before may have left it at 0.
void TF_Relatorio_Acompanhamento_Operacional::QRBand1BeforePrint(TObject *, bool &)
{
    const bool comentario = orlex::collection::ImprimeComentarios() &&
                            !Q_Relatorio->FieldByName(QStringLiteral("COMENTARIO"))->IsNull();
    QRBand1->SetHeight(comentario ? 15 : 0);
}

// Prints the agent's subtotals and then carries them into the grand totals, which have no other
// source: agents of 150.00 and 50.00 give 200.00. The subtotals are not cleared here; the next
// agent's heading does that.
void TF_Relatorio_Acompanhamento_Operacional::QRBand3BeforePrint(TObject *, bool &)
{
    const double sub[5] = {valor, valor_aberto, valor_recebido, saldo_real, saldo_corrigido};
    for (int i = 0; i < 5; ++i)
        lbSubtotal[i]->SetCaption(FormatFloat(MascaraTotal, sub[i]));
    total_valor += valor;
    total_valor_aberto += valor_aberto;
    total_valor_recebido += valor_recebido;
    total_saldo_real += saldo_real;
    total_saldo_corrigido += saldo_corrigido;
}

// Runs after the last agent footer, when the totals are complete. The array follows the order of
// ColunaValor, as in the agent footer.
void TF_Relatorio_Acompanhamento_Operacional::SummaryBand1BeforePrint(TObject *, bool &)
{
    const double tot[5] = {total_valor, total_valor_aberto, total_valor_recebido,
                           total_saldo_real, total_saldo_corrigido};
    for (int i = 0; i < 5; ++i)
        lbTotal[i]->SetCaption(FormatFloat(MascaraTotal, tot[i]));
}

void TF_Relatorio_Acompanhamento_Operacional::QRBand4BeforePrint(TObject *, bool &) {}
