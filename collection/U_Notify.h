// The notification composer "Notificação": the sender, the recipient partners with their
// addresses of the process's type, the subject and message templates and the attachments of
// one e-mail notification per checked recipient, checked and queued through the frame's queue
// writer. Screens prepare it with gerenciarNotificacoes and show it modally; the boleto engine
// queues through notificar without showing it.
#pragma once

#include "frame/C_Form5.h"
#include "frame/U_Notificacoes.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Notify : public TF_Single_Form5 {
    ORLEX_FORM(TF_Notify, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TSpeedButton, btnEnviar);
    ORLEX_COMPONENT(TComboBox, cmbRemetente);
    ORLEX_COMPONENT(TEdit, edtAssunto);
    ORLEX_COMPONENT(TSpeedButton, btnLocalizarAssunto);
    ORLEX_COMPONENT(TMemo, meMensagens);
    ORLEX_COMPONENT(TGroupBox, gbDestinatarios);
    ORLEX_COMPONENT(TDBGrid, grdDestinatario);
    ORLEX_COMPONENT(TSpeedButton, btnEmailDestinatario);
    ORLEX_COMPONENT(TSpeedButton, b_SelecionarTodos);
    ORLEX_COMPONENT(TSpeedButton, b_DesmarcarTodos);
    ORLEX_COMPONENT(TSpeedButton, b_InverterSelecao);
    ORLEX_COMPONENT(TPanel, pnlAnexos);
    ORLEX_COMPONENT(TDBGrid, lvAnexos);
    ORLEX_COMPONENT(TSpeedButton, btnAnexarArquivo);
    ORLEX_COMPONENT(TSpeedButton, btnRemoverAnexo);

    // The recipients (SELECIONADO 1/0, ID_ENTIDADE, CODIGO_CLIENTE, RAZAO_SOCIAL, EMAIL), held
    // in memory only; and the attachment rows shown (ARQUIVO, TAMANHO).
    TClientDataSet *qryDestinatario = nullptr;
    TDataSource *dsDestinatario = nullptr;
    TClientDataSet *qryAnexos = nullptr;
    TDataSource *dsAnexos = nullptr;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    // The caller's recipient partners (not owned): strings their ID_ENTIDADE as text, objects
    // their orlex::frame::TEntidade.
    TStrings *ListaEntidades = nullptr;
    // The window's own attachment copies by file name (owned).
    TStringList *listaAnexos = nullptr;

    // Prepares the window for one process, table, set of recipient partners and company:
    // the sender list, the recipients with their addresses of the process's type, the
    // attachment panel shown or hidden.
    void gerenciarNotificacoes(double idTipoProcesso, const QString &tabela,
                               TStrings *ListaEntidade, double vCodigoEmpresa,
                               bool vExibiListaAnexos);
    // Keeps a copy of the attachment, for every recipient (idEntidade 0) or for one partner;
    // false, with a warning, when a file of that name is already attached.
    bool adicionarAnexo(const orlex::frame::TAnexo *anexo, double idEntidade);
    // Queues the notifications held as objects of the list.
    bool notificar(const TStrings &pListaNotificacoes);
    static QString SubstituiVariavelMensagem(const TStrings *ListaTags,
                                             const QString &mensagemOriginal);
    static QString getTamanhoArquivoFormatado(const QString &Caminho);
    static qint64 TamanhoArquivoBytes(const QString &arquivo);

    // The address checks of the send action.
    static bool validarEmail(const QString &email);
    bool validarListaDeEmail(const TStrings &lista);
    // One notification per checked recipient row, in grid order, appended to the list (which
    // does not own them: they refer to the window's attachments and the caller's entities).
    void alimentarListaNotificacoes(TStrings &lista);
    // Stores each recipient address that its partner does not have yet under the process's
    // address type; a failure to store one is ignored.
    void gravarEmailsEntidades(const TStrings &lista);
    bool existeDestinatarioSelecionado();
    void removerAnexo(const QString &nomeArquivo);

    // The address type the process prefills and stores ("FI", "CP"; "PE" for others, which
    // prefill nothing).
    QString TipoEmailProcesso() const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void btnEnviarClick(TObject *Sender);
    void btnLocalizarAssuntoClick(TObject *Sender);
    void btnEmailDestinatarioClick(TObject *Sender);
    void b_SelecionarTodosClick(TObject *Sender);
    void b_DesmarcarTodosClick(TObject *Sender);
    void b_InverterSelecaoClick(TObject *Sender);
    void btnAnexarArquivoClick(TObject *Sender);
    void btnRemoverAnexoClick(TObject *Sender);
    void lvAnexosDblClick(TObject *Sender);

protected:
    explicit TF_Notify(TComponent *owner);

private:
    void alimentarGridDestinatario();
    void MostraAnexo(const orlex::frame::TAnexo *anexo);
    bool FCarregando = false;
};
