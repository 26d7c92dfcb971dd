// The supplier register's tabs of sub-records, built in code on the tab sheets the register
// gives them: "Fornecimento" (the families and groups the supplier supplies and their
// materials), "Contabilidade" (the main ledger account and history of the supplier row, the
// accounts per company and per entry-invoice category, the automatic analytic account),
// "Histórico de bloqueio" (the purchase block with its button) and "Ocorrência" (the notes on
// the supplier). Each page writes its rows inside the transaction the partner window keeps
// open: as savepoint pieces of it, never committing it.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

// What a page reads of the register. The register fills it once, before the first Abre, and
// gives the same to every page.
struct TRegistroFornecedor {
    // The supplier's CODIGO_FORNECEDOR; 0 while the partner has no supplier row.
    std::function<double()> CodigoFornecedor;
    // The partner's ID_ENTIDADE.
    std::function<double()> IdEntidade;
    // False for an inactive partner (the register is read-only): the pages only show.
    std::function<bool()> Editavel;
    // The save-first rule: a missing supplier row inserted, a row in insert or edit saved
    // (GravaFornecedor); true when the row is stored and the button may go on.
    std::function<bool()> GaranteFornecedor;
    // The register's "&Grava" without closing: the PIX-key exit check and GravaFornecedor;
    // true on success (the analytic-account "Confirma" and the account it stores).
    std::function<bool()> GravaFornecedor;
    // The register's supplier query (qryFornecedor) and its data source: the accounting page
    // binds "Conta Contábil" (CONTA, DESCRICAO_CONTA) and "Histórico" (CODIGO_HISTORICO,
    // DESCRICAO_HISTORICO) to it and reads CONTA before a per-company row.
    TQuery *qryFornecedor = nullptr;
    TDataSource *dsFornecedor = nullptr;
};

// "Fornecimento": the groups list and the materials of the selected group, with their buttons
// and quick searches; the group, material and add-groups dialogs.
class TPaginaFornecimentoFornecedor {
public:
    TPaginaFornecimentoFornecedor(TComponent *owner, TWinControl *pagina);

    TRegistroFornecedor Fornecedor;

    TQuery *qryGrupoFornecedor = nullptr;
    TDataSource *dsGrupoFornecedor = nullptr;
    TQuery *qryFornecimento = nullptr;
    TDataSource *dsFornecimento = nullptr;
    TQuery *Q_ExisteMaterial = nullptr;
    TDBGrid *dbgGrupo = nullptr;
    TDBGrid *dbgMaterial = nullptr;
    TSpeedButton *B_AdicionaGrupo = nullptr;    // "&Adiciona"
    TSpeedButton *B_ModificaGrupo = nullptr;    // "&Modifica"
    TSpeedButton *B_ExcluiGrupo = nullptr;      // "&Exclui"
    TSpeedButton *B_AdicionaTodos = nullptr;    // "Adicionar &Todos"
    TSpeedButton *B_AdicionaMaterial = nullptr; // "Adiciona"
    TSpeedButton *B_ModificaMaterial = nullptr; // "Modifica"
    TSpeedButton *B_ExcluiMaterial = nullptr;   // "Exclui"
    TComboBox *cbPesquisaGrupo = nullptr;
    TEdit *edtPesquisaGrupo = nullptr;
    TComboBox *cbPesquisaMaterial = nullptr;
    TEdit *edtPesquisaMaterial = nullptr;

    // Register's show: the lists opened for the supplier, both search choosers on their first
    // item, the buttons by the rows and Editavel.
    void Abre();
    // Each time the tab becomes the active page: the focus in the groups' search box.
    void Entra();
    // Register's close: the lists closed.
    void Fecha();
    // Reopen a list and go to the row (the last one when it is not there).
    void AtualizaGridFamiliaGrupo(double CFornec, double CFamilia, double CGrupo);
    void AtualizaGridMaterial(double CFornec, double CMaterial);

    void B_AdicionaGrupoClick(TObject *Sender);
    void B_ModificaGrupoClick(TObject *Sender);
    void B_ExcluiGrupoClick(TObject *Sender);
    void B_AdicionaTodosClick(TObject *Sender);
    void B_AdicionaMaterialClick(TObject *Sender);
    void B_ModificaMaterialClick(TObject *Sender);
    void B_ExcluiMaterialClick(TObject *Sender);

private:
    TComponent *FOwner;
    void AtualizaBotoesFornecimento();
    void AbreMateriais();
    void AbreFormularioMaterial(double material, bool insere);
};

// "Contabilidade": the supplier row's "Conta Contábil" and "Histórico" (bound to the
// register's data source), "Por Empresa", "Por Categoria de Entrada" and "Criar Conta
// Analítica Automaticamente".
class TPaginaContabilidadeFornecedor {
public:
    TPaginaContabilidadeFornecedor(TComponent *owner, TWinControl *pagina);

    TRegistroFornecedor Fornecedor;

    TDBEdit *dbeConta = nullptr; // CONTA of the supplier row
    TSpeedButton *B_PesquisaConta = nullptr;
    TDBText *dbtDescricaoConta = nullptr; // DESCRICAO_CONTA
    TDBEdit *dbeHistorico = nullptr;      // CODIGO_HISTORICO
    TSpeedButton *B_PesquisaHistorico = nullptr;
    TDBText *dbtDescricaoHistorico = nullptr; // DESCRICAO_HISTORICO

    TQuery *Q_ParametroConta = nullptr;
    TUpdateSQL *Upd_ParametroConta = nullptr;
    TDataSource *DS_ParametroConta = nullptr;
    TDBGrid *dbgParametroConta = nullptr;
    TSpeedButton *B_AdicionaEmpresa = nullptr; // "Adiciona"
    TSpeedButton *B_ExcluiEmpresa = nullptr;   // "Exclui"

    TQuery *qryContaCategoria = nullptr;
    TDataSource *dsContaCategoria = nullptr;
    TDBGrid *dbgContaCategoria = nullptr;
    TSpeedButton *B_AdicionaCategoria = nullptr;
    TSpeedButton *B_ModificaCategoria = nullptr;
    TSpeedButton *B_ExcluiCategoria = nullptr;

    TPanel *pnlContaAnalitica = nullptr; // "Criar Conta Analítica Automaticamente"
    TEdit *edtContaSintetica = nullptr;
    TSpeedButton *B_PesquisaContaSintetica = nullptr;
    TLabel *lblContaSintetica = nullptr;
    TSpeedButton *B_ConfirmaContaAnalitica = nullptr; // "Confirma"

    // Register's show: the per-company and per-category lists opened for the supplier.
    void Abre();
    // Each time the tab becomes the active page: the analytic-account panel shown or hidden
    // and prepared.
    void Entra();
    // Register's save, before GravaFornecedor: a per-company row in insert or edit is posted
    // (written at once), as leaving the grid does.
    void PostaPendente();
    // Register's close.
    void Fecha();
    // Reopen the per-category list (after the "Conta Categoria" window saved).
    void AtualizaGridContabilidade(double CFornec);

    void B_PesquisaContaClick(TObject *Sender);
    void dbeContaExit(TObject *Sender);
    void B_PesquisaHistoricoClick(TObject *Sender);
    void dbeHistoricoExit(TObject *Sender);
    void B_AdicionaEmpresaClick(TObject *Sender);
    void B_ExcluiEmpresaClick(TObject *Sender);
    void B_AdicionaCategoriaClick(TObject *Sender);
    void B_ModificaCategoriaClick(TObject *Sender);
    void B_ExcluiCategoriaClick(TObject *Sender);
    void B_PesquisaContaSinteticaClick(TObject *Sender);
    void edtContaSinteticaExit(TObject *Sender);
    void B_ConfirmaContaAnaliticaClick(TObject *Sender);

private:
    TComponent *FOwner;
    bool FAdicionando = false;
    int FColuna = 0;
    void PreparaContaAnaliticaAutomatica();
    void RecarregaContaContabil();
    void Q_ParametroContaBeforeInsert(TDataSet *DataSet);
    void Q_ParametroContaAfterInsert(TDataSet *DataSet);
    void Q_ParametroContaBeforePost(TDataSet *DataSet);
    void SaiColunaEmpresa();
    void SaiColunaConta();
    void PesquisaNaGrade();
};

// "Histórico de bloqueio" with the tool-bar button "&Bloquear Compra" / "Des&bloquear
// Compra": the button is made on `barra` (the register's tool bar) when one is given, else
// on the page.
class TPaginaBloqueioFornecedor {
public:
    TPaginaBloqueioFornecedor(TComponent *owner, TWinControl *pagina, TWinControl *barra = nullptr);

    TRegistroFornecedor Fornecedor;

    TQuery *qryBloqueio = nullptr;
    TDataSource *dsBloqueio = nullptr;
    TQuery *Q_Verifica = nullptr;
    TDBGrid *dbgBloqueio = nullptr;
    TSpeedButton *B_Bloqueio = nullptr;

    // Register's show, and again whenever the supplier row is stored or moves: the history
    // and the button's caption for the supplier's latest state.
    void Abre();
    void Fecha();
    // Asks the reason and adds a block or unblock row; a partner without a supplier row is
    // refused with a message.
    void B_BloqueioClick(TObject *Sender);
};

// "Ocorrência": the supplier's notes, each added, changed or deleted through the
// "Fornecedor Ocorrência" window under the user's rights.
class TPaginaOcorrenciaFornecedor {
public:
    TPaginaOcorrenciaFornecedor(TComponent *owner, TWinControl *pagina);

    TRegistroFornecedor Fornecedor;

    TQuery *Q_Ocorrencia = nullptr;
    TUpdateSQL *pd_Ocorrencia = nullptr;
    TDataSource *dsOcorrencia = nullptr;
    TDBGrid *dbgOcorrencia = nullptr;
    TSpeedButton *B_AdicionaOcorrencia = nullptr;
    TSpeedButton *B_ModificaOcorrencia = nullptr;
    TSpeedButton *B_ExcluiOcorrencia = nullptr;

    // Register's show (and after the supplier row is first stored): the list for the supplier.
    void Abre();
    void Fecha();

    void B_AdicionaOcorrenciaClick(TObject *Sender);
    void B_ModificaOcorrenciaClick(TObject *Sender);
    void B_ExcluiOcorrenciaClick(TObject *Sender);

private:
    TComponent *FOwner;
    void AtualizaBotoes();
};
