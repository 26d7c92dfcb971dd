// The follow-up desk's print: the report-type dialog, then the detailed or the summary report
// over the documents the desk's filters select (their own queries; the grid's marks, band
// filters and order do not reach them), previewed modally.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"

#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional_Sintetico.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/DateUtils.h"
#include "collection/U_Tipos_Relatorio.h"

#include <memory>

namespace orlex::collection {

// Copies the desk's controls into a plain value, so a caller can change its copy without touching
// the screen, as the e-mail run does with the representative and the date.
TFiltrosAcompanhamento FiltrosAcompanhamento(TF_Consulta_Acompanhamento_Operacional *f)
{
    TFiltrosAcompanhamento r;
    r.Empresas = f->MontaListaEmpresas(); // refills key 10 of the key lists
    r.Regiao = f->CEdit3->AsInteger();
    r.NomeRegiao = f->lbRegiao->Caption();
    r.Equipe = f->CEdit4->AsInteger();
    r.NomeEquipe = f->lbEquipe->Caption();
    r.Representante = f->ceRepresentante->AsInteger();
    r.NomeRepresentante = f->lbRepresentante->Caption();
    r.Criterio = f->Criterio();
    r.DiasDe = f->CurrencyEdit1->AsInteger();
    r.DiasAte = f->CurrencyEdit2->AsInteger();
    r.DataTexto = f->AdrockDateTimeEdit1->Text();
    r.Data = f->AdrockDateTimeEdit1->Date();
    r.Inicio = f->cxDateEdit1->Date();
    r.Fim = f->AdrockDateTimeEdit2->Date();
    r.Cheques = f->CheckBox1->Checked();
    return r;
}

} // namespace orlex::collection

void TF_Consulta_Acompanhamento_Operacional::b_imprimeClick(TObject *Sender)
{
    // A list not yet opened is searched first, through the desk's own search handler.
    if (!Q_Acompanhamento_Operacional->Active())
        b_LocalizaClick(Sender);
    TF_Tipos_Relatorio *dialogo = TF_Tipos_Relatorio::Create(Application);
    orlex::collection::RegistraTiposRelatorio(dialogo);
    dialogo->ShowModal();
    // The answer is read from the dialog's resultado text, not from ShowModal; anything other than
    // "mrOK" prints nothing.
    if (dialogo->resultado != u"mrOK")
        return;
    // Read after the dialog closes, so key 10 is refilled just before the report queries run.
    const orlex::collection::TFiltrosAcompanhamento filtros =
        orlex::collection::FiltrosAcompanhamento(this);
    // The ticked box selects the detailed report; unticked, the summary is printed.
    if (dialogo->CheckBox1->Checked()) {
        std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> relatorio(
            TF_Relatorio_Acompanhamento_Operacional::Create(this));
        relatorio->Cabecalho(filtros);
        relatorio->AbreConsulta(filtros);
        relatorio->QuickRep->Preview();
    } else {
        std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional_Sintetico> relatorio(
            TF_Relatorio_Acompanhamento_Operacional_Sintetico::Create(this));
        relatorio->Cabecalho(filtros);
        // The summary receives the server's day as a separate argument, with the time cut off:
        // 14:30 becomes midnight. The detailed branch passes only the filters, whose Data is the
        // date on the screen.
        relatorio->AbreConsulta(filtros, DateOf(PegaDataServidor()));
        relatorio->QuickRep->Preview();
    }
}
