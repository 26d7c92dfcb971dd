// The follow-up desk's credit summary of the current row's customer and store network, the
// customer's earlier due dates, and the title search.
#include "collection/AcompanhamentoSql.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Titulo.h"
#include "collection/U_Consulta_Inadimplente.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

namespace {

// FindField gives null for a column the data set lacks, so one list serves both the customer and
// the network summary. The mask groups thousands and keeps two decimals, so 1234.5 shows as
// 1,234.50 in the separators of the locale. AtualizaResumoCliente calls it after each Open, when
// the fields can be found.
void FormatoResumo(TDataSet *ds)
{
    for (const char *campo : {"VALOR_SALDO", "VALOR_ATRASO", "VALOR_ATRASO_DIAS", "LIMITE_CREDITO",
                              "DISPONIVEL_COMPRA"})
        if (TField *f = ds->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
}

} // namespace

// Reads the current row of the list, decides from CGC_MATRIZ whether the customer belongs to a
// network, and reopens one or both summary queries with the desk's current filter values. It ends
// by switching Timer1 off, so one tick gives one refresh and the timer has to be enabled again for
// the next.
void TF_Consulta_Acompanhamento_Operacional::AtualizaResumoCliente()
{
    TQuery *q = Q_Acompanhamento_Operacional;
    // With no current row there is no customer to bind. The timer is stopped and the summaries are
    // left as they were.
    if (!q->Active() || q->IsEmpty()) {
        Timer1->SetEnabled(false);
        return;
    }
    // A CGC_MATRIZ of null, empty or only blanks counts as no network.
    const bool rede = !q->FieldByName(QStringLiteral("CGC_MATRIZ"))->AsString().trimmed().isEmpty();
    for (TControl *c :
         std::initializer_list<TControl *>{dbtSaldoRede, dbtAtrasoRede, dbtAtrasoDiasRede,
                                           dbtLimiteRede, dbtDisponivelRede, lblRede})
        c->SetVisible(rede);
    // The customer's own limit and available amount give way to the network's, so only one of the
    // two pairs is visible at a time.
    dbtLimite->SetVisible(!rede);
    dbtDisponivel->SetVisible(!rede);
    auto parametros = [&](TQuery *resumo) {
        // Both summary queries go through this lambda, so both statements must know all seven
        // parameters set here.
        resumo->Close();
        resumo->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetValue(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsVariant());
        resumo->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(Criterio());
        resumo->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(AdrockDateTimeEdit1->Date());
        resumo->ParamByName(QStringLiteral("DIAS"))->SetAsInteger(CurrencyEdit1->AsInteger());
        resumo->ParamByName(QStringLiteral("DIAS2"))->SetAsInteger(CurrencyEdit2->AsInteger());
        resumo->ParamByName(QStringLiteral("INI_VENCIMENTO"))->SetAsDateTime(cxDateEdit1->Date());
        resumo->ParamByName(QStringLiteral("FIM_VENCIMENTO"))
            ->SetAsDateTime(AdrockDateTimeEdit2->Date());
        resumo->Open();
        FormatoResumo(resumo);
    };
    // Without a network the query is closed, so the figures of the previous row's network don't
    // stay loaded.
    if (rede)
        parametros(Q_ResumoRede);
    else
        Q_ResumoRede->Close();
    parametros(Q_Resumo);
    Timer1->SetEnabled(false);
}

void TF_Consulta_Acompanhamento_Operacional::Timer1Timer(TObject *)
{
    AtualizaResumoCliente();
}

// Whether the customer has open titles before the chosen window.
void TF_Consulta_Acompanhamento_Operacional::ContaVencimentosAnteriores()
{
    TQuery *q = Q_Acompanhamento_Operacional;
    TQuery *v = Q_Vencimentos_Anteriores;
    // Closed first, because the blocks of its statement and its parameters change below.
    v->Close();
    if (!q->Active() || q->IsEmpty()) {
        b_Vencimento->SetEnabled(false);
        return;
    }
    MontaListaEmpresas();
    // Three named blocks are switched: the company when edtEmpresa isn't blank, the days for
    // criterion 0, the period for criterion 1. The parameters below are bound under the same
    // tests, so a changed condition here needs the same change there.
    AtivaBlocosSQL(v, {QStringLiteral("EMPRESA")}, !edtEmpresa->Text().trimmed().isEmpty());
    AtivaBlocosSQL(v, {QStringLiteral("DIAS_VENCIMENTO")}, Criterio() == 0);
    AtivaBlocosSQL(v, {QStringLiteral("PERIODO_VENCIMENTO")}, Criterio() == 1);
    v->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    v->ParamByName(QStringLiteral("REPRESENTANTE"))->SetAsInteger(ceRepresentante->AsInteger());
    if (Criterio() == 0) {
        v->ParamByName(QStringLiteral("DIAS"))->SetAsInteger(CurrencyEdit1->AsInteger());
        v->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(AdrockDateTimeEdit1->Date());
    }
    if (Criterio() == 1)
        v->ParamByName(QStringLiteral("INI_VENCIMENTO"))->SetAsDateTime(cxDateEdit1->Date());
    v->ParamByName(QStringLiteral("CLIENTE"))
        ->SetValue(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsVariant());
    v->Open();
    // The rows themselves aren't used here. Finding at least one enables the button that opens the
    // full list.
    b_Vencimento->SetEnabled(!v->IsEmpty());
}

// Copies the desk's filter into the captions of the shared F_Consulta_Inadimplente window, then
// binds and opens that window's query for the current customer and shows it modally. The window is
// reused between calls, so visibility and captions are set for both criteria and not only for the
// one in force.
void TF_Consulta_Acompanhamento_Operacional::b_VencimentoClick(TObject *)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    TF_Consulta_Inadimplente *j = F_Consulta_Inadimplente;
    // Zero means no filter: region 0 shows "<Todas>" with a blank name, while region 7 shows "7"
    // and the name beside it.
    j->lbRegiao->SetCaption(CEdit3->AsInteger() != 0 ? QString::number(CEdit3->AsInteger())
                                                     : QStringLiteral("<Todas>"));
    // The lbRegiao read here is the desk's own label, which holds the region's name. The label of
    // the same name on the other window holds the code.
    j->lbNomeRegiao->SetCaption(CEdit3->AsInteger() != 0 ? lbRegiao->Caption() : QString());
    j->lbAgente->SetCaption(ceRepresentante->AsInteger() != 0
                                ? QString::number(ceRepresentante->AsInteger())
                                : QStringLiteral("<Todos>"));
    j->lbNomeAgente->SetCaption(ceRepresentante->AsInteger() != 0 ? lbRepresentante->Caption()
                                                                  : QString());
    const bool dias = Criterio() == 0;
    j->lbVencidoMenos->SetVisible(dias);
    j->lbDias->SetVisible(dias);
    j->lbQuantosDias->SetVisible(dias);
    // Criterion 0 is described by a date and a number of days, with a blank number shown as 0.
    // Otherwise the caption gives both ends of the period.
    if (dias) {
        j->lbDataCaption->SetCaption(QStringLiteral("Data:"));
        j->lbData->SetCaption(AdrockDateTimeEdit1->Text());
        j->lbQuantosDias->SetCaption(CurrencyEdit1->Text().isEmpty() ? QStringLiteral("0")
                                                                     : CurrencyEdit1->Text());
    } else {
        j->lbDataCaption->SetCaption(QStringLiteral("Período Vencto: "));
        j->lbData->SetCaption(
            FormatDateTime(QStringLiteral("dd/mm/yyyy"), cxDateEdit1->Date()) +
            QStringLiteral(" a ") +
            FormatDateTime(QStringLiteral("dd/mm/yyyy"), AdrockDateTimeEdit2->Date()));
    }
    TQuery *lista = j->Q_Inadimplente;
    lista->Close();
    // These are bound whatever the criterion, and CRITERIO is passed along with them, unlike the
    // switched blocks in ContaVencimentosAnteriores. The end of the period appears only in the
    // caption above, since the query takes just its start.
    lista->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    lista->ParamByName(QStringLiteral("REPRESENTANTE"))->SetAsInteger(ceRepresentante->AsInteger());
    lista->ParamByName(QStringLiteral("DIAS"))->SetAsInteger(CurrencyEdit1->AsInteger());
    lista->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(AdrockDateTimeEdit1->Date());
    lista->ParamByName(QStringLiteral("INI_VENCIMENTO"))->SetAsDateTime(cxDateEdit1->Date());
    lista->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(Criterio());
    lista->ParamByName(QStringLiteral("CLIENTE"))
        ->SetValue(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsVariant());
    lista->Open();
    j->ShowModal();
}

void TF_Consulta_Acompanhamento_Operacional::VencimentosAnteriores1Click(TObject *Sender)
{
    b_VencimentoClick(Sender);
}

void TF_Consulta_Acompanhamento_Operacional::ConsultaTtuloClick(TObject *)
{
    // The pointer destroys the window when this method returns. The search itself runs earlier,
    // from the window's OK button, while ShowModal is still active.
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional_Titulo> pesquisa(
        TF_Consulta_Acompanhamento_Operacional_Titulo::Create(this));
    pesquisa->ShowModal();
}

// The list filled with the title search's rows; the next search of the desk goes back to its
// own text.
void TF_Consulta_Acompanhamento_Operacional::PesquisaTitulos(const QString &documento,
                                                             double codigoCliente,
                                                             double codigoEmpresa)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    // The list is closed and its filter and filtered range are dropped before the new text goes
    // in, because a filter left from the desk would hide rows the search finds.
    q->Close();
    FFaixaFiltrada.clear();
    q->SetFiltered(false);
    q->SetFilter(QString());
    q->SQL()->SetText(orlex::collection::SqlPesquisaTitulos().join(u'\n'));
    // The criterion is fixed at 1 and the date is today's, so the desk's own date filters play no
    // part in this search.
    q->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(1);
    q->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(Date());
    q->ParamByName(QStringLiteral("DOCUMENTO"))->SetAsString(documento.trimmed());
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    // EMPRESA is a switch and CODIGO_EMPRESA the value: company 3 binds 1 and 3, while company 0
    // binds 0 and 0.
    q->ParamByName(QStringLiteral("EMPRESA"))->SetAsInteger(codigoEmpresa != 0 ? 1 : 0);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(codigoEmpresa);
    // Set ahead of Open, so code that runs during the opening already sees it.
    FTituloDaPesquisa = true;
    q->Open();
    // These three are only ever switched on here. An empty result leaves them as they were, while
    // HabilitaBotoesLista below is told of both outcomes.
    if (!q->IsEmpty()) {
        InserirComentario->SetEnabled(true);
        EnviarJurdico1->SetEnabled(true);
        EnviarPerdasMercantis1->SetEnabled(true);
    }
    HabilitaBotoesLista(!q->IsEmpty());
}
