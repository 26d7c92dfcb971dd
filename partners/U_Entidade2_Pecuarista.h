// The livestock-farmer register of a partner ("Entidade Pecuarista"): the farmer's tax data for
// cattle purchases (Funrural, social-security indicator, person type, the company tax number of
// the counter-invoice), the reserved slaughter lots, the signature cards and the
// contribution-suspension processes. It edits its own row of the entity the open entity detail
// shows and writes inside the detail's transaction (each action a savepoint piece of it).
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Entidade2_Pecuarista : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_Pecuarista, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TPageControl, pgcPecuarista);
    ORLEX_COMPONENT(TTabSheet, tsDados);
    ORLEX_COMPONENT(TTabSheet, tsCartaoAssinatura);
    ORLEX_COMPONENT(TTabSheet, tsDocumentos);
    ORLEX_COMPONENT(TTabSheet, tsProcessos);
    ORLEX_COMPONENT(TDBText, dbtCodigo);
    ORLEX_COMPONENT(TLabel, lblCPF_CNPJ);
    ORLEX_COMPONENT(TDBEdit, dbeCPF_CNPJ);
    ORLEX_COMPONENT(TDBRadioGroup, cxDBRGpTipoPessoa);
    ORLEX_COMPONENT(TDBLookupComboBox, lkpPrevidencia);
    ORLEX_COMPONENT(TGroupBox, gbFunrural);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox1);
    ORLEX_COMPONENT(TDBRadioGroup, cxDBRGpFunrural);
    ORLEX_COMPONENT(TDBEdit, dbeAliquota);
    ORLEX_COMPONENT(TGroupBox, gbCNPJ);
    ORLEX_COMPONENT(TDBCheckBox, dbchkPossuiCNPJ);
    ORLEX_COMPONENT(TDBEdit, dbeCNPJ);
    ORLEX_COMPONENT(TDBCheckBox, dbchkUtilizaCNPJSefaz);
    ORLEX_COMPONENT(TGroupBox, pnlLotes);
    ORLEX_COMPONENT(TDBEdit, dbeLoteInicial);
    ORLEX_COMPONENT(TDBEdit, dbeLoteFinal);
    ORLEX_COMPONENT(TDBGrid, grdCartaoAssinatura);
    ORLEX_COMPONENT(TSpeedButton, btnIncluirCartaoAssinatura);
    ORLEX_COMPONENT(TSpeedButton, btnExcluiCartaoAssinatura);
    ORLEX_COMPONENT(TSpeedButton, btnArquivo);
    ORLEX_COMPONENT(TDBGrid, grdDocumentos);
    ORLEX_COMPONENT(TSpeedButton, btnInserirDocumento);
    ORLEX_COMPONENT(TSpeedButton, btnAlterarDocumentos);
    ORLEX_COMPONENT(TSpeedButton, btnExcluirDocumento);
    ORLEX_COMPONENT(TDBGrid, grdProcessos);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);

    TQuery *Q_Pecuarista = nullptr;
    TUpdateSQL *UPD_Pecuarista = nullptr;
    TDataSource *DS_Pecuarista = nullptr;
    TQuery *Q_Previdencia = nullptr;
    TDataSource *DS_Previdencia = nullptr;
    TQuery *Q_CartaoAssinatura = nullptr;
    TUpdateSQL *UPD_CartaoAssinatura = nullptr;
    TDataSource *DS_CartaoAssinatura = nullptr;
    TQuery *Q_Documentos = nullptr;
    TUpdateSQL *UPD_Documentos = nullptr;
    TDataSource *DS_Documentos = nullptr;
    TQuery *Q_Processos = nullptr;
    TUpdateSQL *UPD_Processos = nullptr;
    TDataSource *DS_Processos = nullptr;

    // Writes the farmer row and, when missing, the entity's link of the livestock-farmer type:
    // a savepoint piece of the open transaction (or a transaction of its own when none is
    // open). True on success; on failure the row is back in edit and the error raised again.
    bool GravaDados();
    // The Funrural controls by "Destaca Funrural" (ticked) and the incidence: the rate is kept
    // only for the incidence on the payroll.
    void habilitaFunrural(bool destaca);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void DBCheckBox1Click(TObject *Sender);
    void cxDBRGpFunruralClick(TObject *Sender);
    void btnIncluirCartaoAssinaturaClick(TObject *Sender);
    void btnExcluiCartaoAssinaturaClick(TObject *Sender);
    void btnArquivoClick(TObject *Sender);
    void btnInserirDocumentoClick(TObject *Sender);
    void btnAlterarDocumentosClick(TObject *Sender);
    void btnExcluirDocumentoClick(TObject *Sender);
    void grdDocumentosDBTableView1DblClick(TObject *Sender);
    // The click on the link of "Arquivo Retorno NicePlanet": the monitoring service's return
    // file fetched and opened (see BaixaRetorno).
    void grdDocumentosDBTableView1Column5PropertiesChange(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);

    // The file the user picks for a signature card (title, filter in; empty when cancelled).
    // Tests replace it; an empty function restores the desktop's dialog.
    static std::function<QString(const QString &titulo, const QString &filtro)> EscolheArquivo;
    // Where a stored file is written to be opened: the user's private temporary folder and the
    // stored name's base name (a name without one is "arquivo").
    static QString ArquivoLocal(const QString &nomeGuardado);
    // The monitoring service's return file: fetched only over https (TLS verified, at most
    // LimiteRetorno bytes, within the time limit), written into the user's private folder
    // under the base name of `nome`, and handed to the desktop only when its name ends in
    // ".pdf" and its first bytes are a PDF's. Answers the file written (empty when none).
    static QString BaixaRetorno(const QString &endereco, const QString &nome);
    // The client settings of that fetch (tests name their own authority).
    static QString AutoridadesRetorno;
    static constexpr qint64 LimiteRetorno = 20 * 1024 * 1024;
    static constexpr int TempoRetornoMs = 60000;

protected:
    explicit TF_Entidade2_Pecuarista(TComponent *owner);

private:
    void Q_PecuaristaAfterOpen(TDataSet *d);
    void Q_PecuaristaAfterInsert(TDataSet *d);
    void Q_PecuaristaBeforePost(TDataSet *d);
    void DS_PecuaristaDataChange();
    void Q_ProcessosBeforePost(TDataSet *d);
    void CriaDocumentos();
    void Q_DocumentosBeforePost(TDataSet *d);
    void IncluiCartaoAssinatura();
    void AbreCartaoAssinatura();
    // The farmer row written before an action that needs its key in the database, then back
    // in edit.
    void GravaAntes();
    void AbreListas();
    bool Configurado(const char *coluna) const;
    QVariant Entidade(const char *campo) const;
    bool Lotes = false;
    bool FMostrado = false;
    bool FSalvo = false;
};

extern TF_Entidade2_Pecuarista *F_Entidade2_Pecuarista;

namespace orlex::partners {

// The checks of a farmer row before its post, without a window.
struct TDadosPecuarista {
    bool Brasil = true;
    bool PossuiCnpj = false;
    bool ValidarCnpjCpf = false;
    bool CnpjValido = true; // as ORLEX_MAT.CNPJ answers for CNPJ
    QString CpfCnpj;
    bool Lotes = false; // LOTES_ABATE_MANUAL_RESERVADOS = 1
    QVariant LoteInicial, LoteFinal;
};
// The refusal of the first check that fails (empty when the row may be posted); Cnpj tells a
// refusal of the counter-invoice's CNPJ (its own box and focus).
struct TRecusaPecuarista {
    QString Mensagem;
    bool Cnpj = false;
};
TRecusaPecuarista ChecaPecuarista(const TDadosPecuarista &d);

} // namespace orlex::partners
