/*
 * Two tab pages of a payable title, its occurrences and its attachments, each a read-only grid
 * with buttons beside it. The constructors only build the query, data source and controls; Abre
 * binds the title key that the Titulo callback gives and loads the rows, so it has to run before
 * the list shows anything. The add and modify handlers first let the host store the title through
 * GravaTitulo, then hand a key to the dialog and call Abre again. Deletions go through the data
 * layer after a question. Dialogo has to be set before an add or modify click, while the callbacks
 * may stay unset.
 */
#include "payables/PaginasOcorrenciaAnexoPagar.h"

#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace orlex::payables;

namespace {

// Builds a control owned by dono but displayed on pai, so its lifetime follows the owner and not
// the page. The name is set at run time, which lets the host find the control by it.
template <class T> T *CriaPaginaOcorrenciaAnexoPagar(TComponent *dono, TWinControl *pai, const char *nome, int x, int y,
                                                    int w, int h)
{
    auto *c = new T(dono);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

// Row selection that stays visible without focus matters here, because the buttons act on the
// query's current row and the user has to see which one that is.
TDBGridOptions OpcoesGradeLeituraPagar()
{
    return dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection;
}

} // namespace

// ---- Occurrences ------------------------------------------------------------------------------

TPaginaOcorrenciaPagar::TPaginaOcorrenciaPagar(TComponent *owner, TWinControl *pai)
{
    // The query gets its SQL here but stays closed until Abre binds the title. The handlers below
    // capture this while the controls belong to owner, so the page object must live as long as
    // those controls can fire events.
    Q_HistoricoOcorrencia =
        orlex::frame::NovaConsulta(owner, QStringLiteral("Q_HistoricoOcorrencia"), SqlHistoricoOcorrenciaPagar());
    DS_HistoricoOcorrencia = new TDataSource(owner);
    DS_HistoricoOcorrencia->SetDataSet(Q_HistoricoOcorrencia);
    DBGrid4 = CriaPaginaOcorrenciaAnexoPagar<TDBGrid>(owner, pai, "DBGrid4", 8, 8, 640, 220);
    DBGrid4->SetDataSource(DS_HistoricoOcorrencia);
    DBGrid4->SetReadOnly(true);
    DBGrid4->SetOptions(OpcoesGradeLeituraPagar());
    DBGrid4->AddColumn(QStringLiteral("ID_HISTORICO_OCORRENCIA"), QStringLiteral("Id"), 50);
    DBGrid4->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    DBGrid4->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80);
    DBGrid4->AddColumn(QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("Ocorrência"), 70);
    DBGrid4->AddColumn(QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição"), 130);
    DBGrid4->AddColumn(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 90);
    DBGrid4->AddColumn(QStringLiteral("OBSERVACAO_MOSTRAR"), QStringLiteral("Observação"), 120);
    DBGrid4->OnCellClick = [this](TColumn *c) { DBGrid4CellClick(c); };
    b_add_ocorrencia = CriaPaginaOcorrenciaAnexoPagar<TSpeedButton>(owner, pai, "b_add_ocorrencia", 656, 8, 80, 24);
    b_add_ocorrencia->SetCaption(QStringLiteral("Adiciona"));
    b_add_ocorrencia->OnClick = [this](TObject *s) { b_add_ocorrenciaClick(s); };
    b_del_ocorrencia = CriaPaginaOcorrenciaAnexoPagar<TSpeedButton>(owner, pai, "b_del_ocorrencia", 656, 36, 80, 24);
    b_del_ocorrencia->SetCaption(QStringLiteral("Exclui"));
    b_del_ocorrencia->OnClick = [this](TObject *s) { b_del_ocorrenciaClick(s); };
}

// The query is closed first because a new key takes effect only at the next Open. Without a Titulo
// callback the key is 0. Also serves as the refresh after an add or a deletion.
void TPaginaOcorrenciaPagar::Abre()
{
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->ParamByName(QStringLiteral("sequencial_titulo_pagar"))->SetAsFloat(Titulo ? Titulo() : 0);
    Q_HistoricoOcorrencia->Open();
}

// Storing comes first because a new title may get its key only then; Titulo() is therefore asked
// after GravaTitulo, not before. The title and the list are read again whatever the user did in
// the dialog.
void TPaginaOcorrenciaPagar::b_add_ocorrenciaClick(TObject *)
{
    if (GravaTitulo)
        GravaTitulo();
    Dialogo->NovaOcorrencia(Titulo ? Titulo() : 0);
    if (AtualizaTitulo)
        AtualizaTitulo();
    Abre();
}

void TPaginaOcorrenciaPagar::b_del_ocorrenciaClick(TObject *)
{
    // Without a current row there is no key to delete, so the click ends before the question is
    // asked.
    if (!Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    if (GravaTitulo)
        GravaTitulo();
    // The key comes from the row current at this moment, so it is read before Abre reloads the
    // list.
    const RecusaPagar r =
        ExcluiOcorrenciaPagar(Q_HistoricoOcorrencia->FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))->AsFloat());
    // A result that tests true is a refusal and is shown with its own dialog type; the title is
    // read again only after a deletion that went through. The list reloads in both cases.
    if (r)
        MessageDlg(r.Mensagem, r.Tipo, {mbOK}, 0);
    else if (AtualizaTitulo)
        AtualizaTitulo();
    Abre();
}

void TPaginaOcorrenciaPagar::DBGrid4CellClick(TColumn *Column)
{
    // Clicks on other columns only move the selection. The text shown comes from
    // OBSERVACAO_MOSTRAR although the click is on DESCRICAO_OCORRENCIA.
    if (!Column || Column->FieldName() != u"DESCRICAO_OCORRENCIA" || !Q_HistoricoOcorrencia->Active() ||
        Q_HistoricoOcorrencia->IsEmpty())
        return;
    const QString observacao = Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString();
    if (observacao.isEmpty())
        return;
    // Created without an owner, so the unique_ptr is what frees the viewer once Mostra returns.
    std::unique_ptr<TF_Titulo_Pagar_Ocorrencia> visor(TF_Titulo_Pagar_Ocorrencia::Create(nullptr));
    visor->Mostra(observacao);
}

// ---- Attachments ------------------------------------------------------------------------------

TPaginaAnexoPagar::TPaginaAnexoPagar(TComponent *owner, TWinControl *pai)
{
    Q_TituloPagarAnexos = orlex::frame::NovaConsulta(owner, QStringLiteral("Q_TituloPagarAnexos"), SqlAnexosPagar());
    DS_TituloPagarAnexos = new TDataSource(owner);
    DS_TituloPagarAnexos->SetDataSet(Q_TituloPagarAnexos);
    cxGridAnexos = CriaPaginaOcorrenciaAnexoPagar<TDBGrid>(owner, pai, "cxGridAnexos", 8, 8, 560, 220);
    cxGridAnexos->SetDataSource(DS_TituloPagarAnexos);
    cxGridAnexos->SetReadOnly(true);
    cxGridAnexos->SetOptions(OpcoesGradeLeituraPagar());
    cxGridAnexos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330);
    TColumn *arquivo = cxGridAnexos->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 200);
    arquivo->SetColor(clWindow);
    // A single click on the file column opens the file, while a double click anywhere on the grid
    // goes to the modify handler.
    cxGridAnexos->OnCellClick = [this](TColumn *c) { AbreArquivoClick(c); };
    cxGridAnexos->OnDblClick = [this](TObject *s) { B_ModificaAnexosClick(s); };
    B_AdicionaAnexos = CriaPaginaOcorrenciaAnexoPagar<TSpeedButton>(owner, pai, "B_AdicionaAnexos", 576, 8, 90, 24);
    B_AdicionaAnexos->SetCaption(QStringLiteral("&Adiciona"));
    B_AdicionaAnexos->SetHint(QStringLiteral("Adiciona Anexo"));
    B_AdicionaAnexos->OnClick = [this](TObject *s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos = CriaPaginaOcorrenciaAnexoPagar<TSpeedButton>(owner, pai, "B_ModificaAnexos", 576, 36, 90, 24);
    B_ModificaAnexos->SetCaption(QStringLiteral("&Modifica"));
    B_ModificaAnexos->SetHint(QStringLiteral("Modifica Anexo"));
    B_ModificaAnexos->OnClick = [this](TObject *s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos = CriaPaginaOcorrenciaAnexoPagar<TSpeedButton>(owner, pai, "B_ExcluiAnexos", 576, 64, 90, 24);
    B_ExcluiAnexos->SetCaption(QStringLiteral("E&xclui   "));
    B_ExcluiAnexos->SetHint(QStringLiteral("Exclui Anexo"));
    B_ExcluiAnexos->OnClick = [this](TObject *s) { B_ExcluiAnexosClick(s); };
}

void TPaginaAnexoPagar::Abre()
{
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(Titulo ? Titulo() : 0);
    Q_TituloPagarAnexos->Open();
    // Modify and delete need a row to act on, so they follow the result just loaded; adding is
    // possible on an empty list.
    const bool tem = !Q_TituloPagarAnexos->IsEmpty();
    B_AdicionaAnexos->SetEnabled(true);
    B_ModificaAnexos->SetEnabled(tem);
    B_ExcluiAnexos->SetEnabled(tem);
}

void TPaginaAnexoPagar::B_AdicionaAnexosClick(TObject *)
{
    if (!B_AdicionaAnexos->Enabled())
        return;
    if (GravaTitulo)
        GravaTitulo();
    Dialogo->NovoAnexo(Titulo ? Titulo() : 0);
    Abre();
}

void TPaginaAnexoPagar::B_ModificaAnexosClick(TObject *)
{
    // The grid's double click arrives here without passing through the button, so the button's
    // enabled state has to be tested again.
    if (!B_ModificaAnexos->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (GravaTitulo)
        GravaTitulo();
    Dialogo->AlteraAnexo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->AsFloat());
    Abre();
}

void TPaginaAnexoPagar::B_ExcluiAnexosClick(TObject *)
{
    if (!B_ExcluiAnexos->Enabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    // Unlike add and modify, deleting does not store the title first: the row's own key is enough.
    ExcluiAnexoPagar(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->AsFloat());
    Abre();
}

void TPaginaAnexoPagar::AbreArquivoClick(TColumn *Column)
{
    if (!Column || Column->FieldName() != u"NOME_ARQUIVO" || !Q_TituloPagarAnexos->Active() ||
        Q_TituloPagarAnexos->IsEmpty())
        return;
    const AberturaAnexoPagar r =
        AbreAnexoPagar(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->AsFloat());
    // An empty Erro means the file was opened; otherwise MostraErro, when set, takes the place of
    // the message box.
    if (r.Erro.isEmpty())
        return;
    if (MostraErro)
        MostraErro(r.Erro);
    else
        MessageDlg(r.Erro, mtError, {mbOK}, 0);
}
