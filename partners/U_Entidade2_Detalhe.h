// The entity detail TF_Entidade2_Detalhe: the one editor of a business partner. It opens the
// partner and keeps one database transaction from its preparation to its close; switches the
// layout by legal form; checks the documents, the address and the contacts before every post;
// writes the partner's row with the rows of the roles it holds; lists its e-mails and phones;
// shows its roles; activates and inactivates it after a second user confirms.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "partners/RegrasEntidade.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <set>

class TF_SEFAZ;
class TF_CEP;

// The partner's data that the role registers read (PegaDadosEntidade).
struct TEntidade {
    int ID = 0;
    int CodigoEntidade = 0;
    QString Aprovacao;
    QString TipoPessoa;
    QString CGC;
    QString IE;
    QString Nome;
    TDateTime DataNascimento = 0;
    QString Fantasia;
    QString CEP;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString CaixaPostal;
    QString EMail;
    QString Fone;
    QString FAX;
    QString Obs;
    QString Celular;
    TDateTime DataValidade = 0;
};

enum TTipoConsulta { Cadastro, Consulta, Pesquisa, ConsultaParcial };

class TF_Entidade2_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Historico);
    ORLEX_COMPONENT(TSpeedButton, B_Bloquear);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TTabSheet, TabSheet2);
    ORLEX_COMPONENT(TTabSheet, TabSheet3);
    ORLEX_COMPONENT(TPanel, PnlEntidadeBloqueada);
    ORLEX_COMPONENT(TPanel, PnlSefaz);
    ORLEX_COMPONENT(TDBRadioGroup, dbrgFormaJuridica);
    ORLEX_COMPONENT(TDBEdit, dbeEntidade);
    ORLEX_COMPONENT(TLabel, Label13);
    ORLEX_COMPONENT(TDBEdit, dbeCPF_CNPJ);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaCPF_CNPJ);
    ORLEX_COMPONENT(TDBCheckBox, CB_DocumentoTemporario);
    ORLEX_COMPONENT(TPanel, Panel4);
    ORLEX_COMPONENT(TDBEdit, DBERG);
    ORLEX_COMPONENT(TLabel, Label14);
    ORLEX_COMPONENT(TDBEdit, dbeRG_IE);
    ORLEX_COMPONENT(TLabel, Label23);
    ORLEX_COMPONENT(TDBEdit, DBIE_MUNI);
    ORLEX_COMPONENT(TLabel, LabelNome);
    ORLEX_COMPONENT(TDBEdit, dbeRazaoSocial);
    ORLEX_COMPONENT(TDBEdit, dbeNomeFantasia);
    ORLEX_COMPONENT(TDBEdit, dbeCEP);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaCEP);
    ORLEX_COMPONENT(TSpeedButton, sbCadastroCep);
    ORLEX_COMPONENT(TDBEdit, dbeEndereco);
    ORLEX_COMPONENT(TDBEdit, DBENUMERO);
    ORLEX_COMPONENT(TLabel, LabelComplemento);
    ORLEX_COMPONENT(TDBEdit, DBECOMPLEMENTOENDERECO);
    ORLEX_COMPONENT(TDBEdit, dbeBairro);
    ORLEX_COMPONENT(TDBEdit, dbeCidade);
    ORLEX_COMPONENT(TDBEdit, dbeUF);
    ORLEX_COMPONENT(TDBEdit, DBEPais);
    ORLEX_COMPONENT(TSpeedButton, b_pais);
    ORLEX_COMPONENT(TDBEdit, DBEDescricaoPais);
    ORLEX_COMPONENT(TDBEdit, dbeCaixaPostal);
    ORLEX_COMPONENT(TDBEdit, dbeEMail);
    ORLEX_COMPONENT(TDBEdit, dbeObservacoes);
    ORLEX_COMPONENT(TDBMemo, DBContato);
    ORLEX_COMPONENT(TDBEdit, DBCodigoIntegracao);
    ORLEX_COMPONENT(TLabel, LabelTelefone);
    ORLEX_COMPONENT(TDBEdit, dbeTelefone);
    ORLEX_COMPONENT(TLabel, LabelFAX);
    ORLEX_COMPONENT(TDBEdit, dbeFAX);
    ORLEX_COMPONENT(TLabel, LabelCelular);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TGroupBox, gbDadosAdicionais);
    ORLEX_COMPONENT(TLabel, LabelCadastro);
    ORLEX_COMPONENT(TDBText, DBText1);
    ORLEX_COMPONENT(TPanel, PnlDadosAddJ);
    ORLEX_COMPONENT(TDBCheckBox, CkSimplesNacional);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TPanel, PnlDadosAddF);
    ORLEX_COMPONENT(TDBDateEdit, DBDateEdit1);
    ORLEX_COMPONENT(TDBCheckBox, CB_NaoContribuenteICMS);
    ORLEX_COMPONENT(TDBCheckBox, chkParteRelacional);
    ORLEX_COMPONENT(TPanel, PnlRegimeEspecial);
    ORLEX_COMPONENT(TDBCheckBox, chkRegimeEspecial);
    ORLEX_COMPONENT(TDBEdit, dbeCNAE);
    ORLEX_COMPONENT(TGroupBox, gbTiposEntidade);
    ORLEX_COMPONENT(TRadioButton, rbAssessorPecuario);
    ORLEX_COMPONENT(TRadioButton, rbCliente);
    ORLEX_COMPONENT(TRadioButton, rbFornecedor);
    ORLEX_COMPONENT(TRadioButton, rbFuncionario);
    ORLEX_COMPONENT(TRadioButton, rbPecuarista);
    ORLEX_COMPONENT(TRadioButton, rbRepresentante);
    ORLEX_COMPONENT(TRadioButton, rbTransportadora);
    ORLEX_COMPONENT(TRadioButton, rbCooperado);
    ORLEX_COMPONENT(TRadioButton, rbTerceiro);
    ORLEX_COMPONENT(TCheckBox, cbAssessorPecuario);
    ORLEX_COMPONENT(TCheckBox, cbCliente);
    ORLEX_COMPONENT(TCheckBox, cbFornecedor);
    ORLEX_COMPONENT(TCheckBox, cbFuncionario);
    ORLEX_COMPONENT(TCheckBox, cbPecuarista);
    ORLEX_COMPONENT(TCheckBox, cbRepresentante);
    ORLEX_COMPONENT(TCheckBox, cbTransportadora);
    ORLEX_COMPONENT(TCheckBox, cbCooperado);
    ORLEX_COMPONENT(TCheckBox, cbTerceiro);
    ORLEX_COMPONENT(TBitBtn, bbEditTipoEntidade);
    ORLEX_COMPONENT(TBitBtn, bbDelTipoEntidade);
    ORLEX_COMPONENT(TDBGrid, GridEmail);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton24);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton25);
    ORLEX_COMPONENT(TDBGrid, cc);
    ORLEX_COMPONENT(TPanel, PnlNovoTelefone);
    ORLEX_COMPONENT(TSpeedButton, B_Adiciona);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiTelefone);

    TQuery *qryEntidade = nullptr;
    TDataSource *dsEntidade = nullptr;
    TUpdateSQL *usqlEntidade = nullptr;
    TQuery *Q_ConfigOrlex = nullptr;
    TQuery *Q_Parametro_Setup = nullptr;
    TQuery *Q_Proprietario = nullptr;
    TQuery *qryCPF_CNPJ = nullptr;
    TQuery *qrySetupEntidade = nullptr;
    TQuery *qryDelRelacEntidade = nullptr;
    TQuery *Q_Email = nullptr;
    TUpdateSQL *Upd_Email = nullptr;
    TDataSource *dsEmail = nullptr;
    TQuery *Q_TipoEmail = nullptr;
    TDataSource *dsTipoEmail = nullptr;
    TQuery *Q_Telefones = nullptr;
    TUpdateSQL *Upd_Telefones = nullptr;
    TDataSource *dsTelefones = nullptr;
    TQuery *qryCEP = nullptr;
    TQuery *qryCidade = nullptr;
    TQuery *Q_BloqueioDesbloqueio = nullptr;
    // The other customers at the partner's postal code, street and number (newest first).
    TQuery *qryLocalizaEnderecoClientes = nullptr;
    TDataSource *dsLocalizaEnderecoClientes = nullptr;
    // The role data sets, in the order of the role table (adviser, customer, supplier,
    // carrier, livestock farmer, agent, employee, cooperative member, contractor).
    TQuery *qryAssessorPecuario = nullptr;
    TQuery *qryCliente = nullptr;
    TQuery *qryFornecedor = nullptr;
    TQuery *qryTransportadora = nullptr;
    TQuery *qryPecuarista = nullptr;
    TQuery *qryRepresentante = nullptr;
    TQuery *qryFuncionario = nullptr;
    TQuery *qry_Cooperado = nullptr;
    TQuery *qryTerceiro = nullptr;

    // "N" new entity, "A" change of an existing one; set by the opener.
    QString situacao;
    double codigoFuncionarioVeiculo = 0;
    bool ativandoDaTelaVeiculos = false;
    bool cadastraEnderecoCliente = true;
    bool FlagAnaliseCreditoDetalhes() const { return FFlagAnaliseCreditoDetalhes; }
    void SetFlagAnaliseCreditoDetalhes(bool flag) { FFlagAnaliseCreditoDetalhes = flag; }

    // One role of the window (the table of roles in the unit's source).
    struct TPapel;

    void PreparaDetalhe(int IDEnt, bool Insere);
    void PegaDadosEntidade(TEntidade &Entidade);
    bool GravaEntidade();
    bool ValidaDocumento();
    bool VerificaCPFCNPJDuplicado();
    bool Verifica_Permissao_Manutencao_Agente();
    void ConsultarDadosSefaz(const QString &CNPJ, const QString &UF, double codigoEmpresa,
                             double codigoCliente, TTipoConsulta tipo);
    void DetalhesAnaliseCredito();
    void InsereLimiteCredito(TQuery *AQuery);
    bool CEPCadastrado(const QString &cep);
    void AbreDadosPapeis(bool abre);
    void CarregaPapeisPermitidos();
    void MarcaPapeisEntidade();
    void HabilitaPapeis();
    // The role codes the partner holds, joined by commas in the order 1, 2, 3, 4, 5, 7, 6,
    // 9, 10; "0" for none.
    QString ListaCodigosPapeis() const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_HistoricoClick(TObject *Sender);
    void B_BloquearClick(TObject *Sender);
    void dbrgFormaJuridicaClick(TObject *Sender);
    void dbrgFormaJuridicaExit(TObject *Sender);
    void dbeCPF_CNPJExit(TObject *Sender);
    void dbeRG_IEExit(TObject *Sender);
    void DocumentoKeyPress(TObject *Sender, QChar &Key);
    void dbeRazaoSocialExit(TObject *Sender);
    void sbPesquisaCPF_CNPJClick(TObject *Sender);
    void dbeCEPExit(TObject *Sender);
    void dbeCEPKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void sbPesquisaCEPClick(TObject *Sender);
    void sbCadastroCepClick(TObject *Sender);
    void b_paisClick(TObject *Sender);
    void DBEPaisExit(TObject *Sender);
    void DBEPaisKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void TelefoneExit(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void rbPapelClick(TObject *Sender);
    void bbEditTipoEntidadeClick(TObject *Sender);
    void bbDelTipoEntidadeClick(TObject *Sender);
    void SpeedButton24Click(TObject *Sender);
    void SpeedButton25Click(TObject *Sender);
    void B_AdicionaClick(TObject *Sender);
    void B_ExcluiTelefoneClick(TObject *Sender);
    // The phone list's new-row line: a click starts a new phone row in the grid.
    void PnlNovoTelefoneClick(TObject *Sender);

protected:
    explicit TF_Entidade2_Detalhe(TComponent *owner);

private:
    const TPapel *PapelSelecionado() const;
    void CriaConsultas();
    void CriaPapeis();
    void qryEntidadeAfterOpen(TDataSet *);
    void qryEntidadeNewRecord(TDataSet *);
    void qryEntidadeBeforePost(TDataSet *);
    void qryEntidadeAfterPost(TDataSet *);
    void qryEntidadeUpdateRecord(TDataSet *, TUpdateKind kind, TUpdateAction &action);
    void qryEntidadeUpdateError(TDataSet *, EDatabaseError &e, TUpdateKind, TUpdateAction &action);
    void AplicaLayoutFormaJuridica();
    void LayoutComplementoTelefones();
    void AplicaPermissaoDocumento();
    void AplicaAtivacao();
    void AtualizaBotaoGrava();
    // The failure of a check: its message, the focus, and the abort.
    [[noreturn]] void Recusa(const orlex::partners::TMensagem &mensagem, TWinControl *foco);
    TWinControl *ControleDoFoco(orlex::partners::TFoco foco) const;
    orlex::partners::TConfigDocumentos ConfigDocumentos() const;
    bool Brasil() const;
    int Configuracao(const char *coluna) const;
    bool EmEdicao() const;
    void PostaEmail();
    bool FaltaEmailFaturamento();
    bool EmailFaturamentoInformado();
    void Confirma();
    void GravaPapel(TQuery *papel, const QString &sql, const TEntidade &e, TUpdateKind kind);
    void VerificaDuplicidadeDocumento(bool saindoDoDocumento);
    void ReabreListas();
    void RecusaFalhaCep(int resposta);
    void PreencheEnderecoDoServico(bool comCep);
    // The role register cannot be opened yet; the partner is reloaded as after a register.
    // The livestock farmer's (5) or adviser's (6) register, shown modally and released.
    void AbreRegistroPecuario(int codigo);
    void AtualizaDocumentoPecuarista();
    void RegistroIndisponivel(const TPapel &papel);
    // The contractor's or employee's row of the partner is not dismissed ("D").
    bool PapelEmAtividade(TQuery *papel) const;
    QVariant ValorEntidade(const char *campo) const;

    QString MASK_CPF, MASK_CNPJ;
    QString cnpj;
    QString endereco;
    std::set<int> FPapeisPermitidos;
    bool FFlagAnaliseCreditoDetalhes = false;
    // What an inactive entity's controls were before HabilitaControles turned them read-only
    // and disabled, given back as they were when the entity is active again.
    struct TEstadoControle {
        TControl *Controle;
        bool Habilitado;
        bool SomenteLeitura;
    };
    std::vector<TEstadoControle> FAntesDeInativar;
};

extern TF_Entidade2_Detalhe *F_Entidade2_Detalhe;
