// The customer history list "Histórico Cliente": customers of the regions the user may see with
// their credit, debt, block state and overdue figures, filtered by region, agent, days late
// and block reason and searched by a column; it opens the customer's history detail and
// prepares collection notices for the marked customers in the notification composer. The
// follow-up desk borrows it, unseen, to open one customer's history.
#pragma once

#include "frame/C_EntryGrid2.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <QVariant>

class TF_Historico_Cliente : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Historico_Cliente, TF_EntryGrid2)
public:
    // Filters and search.
    ORLEX_COMPONENT(TPanel, pnlFiltros);
    ORLEX_COMPONENT(TCurrencyEdit, CEdit3);
    ORLEX_COMPONENT(TSpeedButton, b_regiao);
    ORLEX_COMPONENT(TLabel, lbRegiao);
    ORLEX_COMPONENT(TCurrencyEdit, ceRepresentante);
    ORLEX_COMPONENT(TSpeedButton, b_Representante);
    ORLEX_COMPONENT(TLabel, lbRepresentante);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);
    ORLEX_COMPONENT(TCurrencyEdit, SpinEdit1);
    ORLEX_COMPONENT(TLabel, lbAte);
    ORLEX_COMPONENT(TCurrencyEdit, SpinEdit2);
    ORLEX_COMPONENT(TCheckBox, CheckBox2);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboCampo);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, edPesquisa);
    ORLEX_COMPONENT(TSpeedButton, btnLocalizar);
    ORLEX_COMPONENT(TSpeedButton, btnNotificar);
    // The grid, its band titles and the mark buttons at its right.
    ORLEX_COMPONENT(TPanel, pnlGrade);
    ORLEX_COMPONENT(TPanel, pnlBandas);
    ORLEX_COMPONENT(TLabel, lbBandaCliente);
    ORLEX_COMPONENT(TLabel, lbBandaLimite);
    ORLEX_COMPONENT(TLabel, lbBandaVencidos);
    ORLEX_COMPONENT(TLabel, lbBandaAtraso);
    ORLEX_COMPONENT(TDBGrid, cxGrid1DBBandedTableView1);
    ORLEX_COMPONENT(TPanel, pnlMarcas);
    ORLEX_COMPONENT(TSpeedButton, btnSelecionarTodos);
    ORLEX_COMPONENT(TSpeedButton, btnDesmarcarTodos);
    ORLEX_COMPONENT(TSpeedButton, btnInverterSelecao);

    // The list (cached rows; the marks live only in them), its source, the user's row and the
    // figures of one customer's notice.
    TQuery *Q_Cliente = nullptr;
    TUpdateSQL *U_Cliente = nullptr;
    TDataSource *DS_Cliente = nullptr;
    TQuery *Q_PermissaoUsuario = nullptr;
    TQuery *Q_Titulo_Estat = nullptr;
    TQuery *Q_Cheque_Estat = nullptr;
    // The two texts of the list: the user's regions, or all of them.
    QString Q_ClientePermissao;
    QString Q_ClienteSemPermissao;

    // The history detail (TF_Historico_Cliente_Detalhe), owned by the list.
    TForm *F_Historico_Cliente_Detalhe = nullptr;
    // When true the search looks in CODIGO_CLIENTE whatever column is chosen.
    bool AprovacaoPedido_Showing = false;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormResize(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_regiaoClick(TObject *Sender);
    void CEdit3Exit(TObject *Sender);
    void b_RepresentanteClick(TObject *Sender);
    void ceRepresentanteExit(TObject *Sender);
    void CheckBox1Click(TObject *Sender);
    void CheckBox2Click(TObject *Sender);
    void ComboCampoChange(TObject *Sender);
    void edPesquisaExit(TObject *Sender);
    void btnLocalizarClick(TObject *Sender);
    void btnSelecionarTodosClick(TObject *Sender);
    void btnDesmarcarTodosClick(TObject *Sender);
    void btnInverterSelecaoClick(TObject *Sender);
    void btnNotificarClick(TObject *Sender);
    void Q_ClienteAfterOpen(TDataSet *DataSet);

    // Opens the history of one customer: the show handler, the code searched with "=", then
    // "&Histórico".
    void Detalhe_Historico_Cliente(const QString &Codigo_Cliente);
    // The comparison of the search: UPPER of the column against the bound value :PESQUISA.
    QString Predicado(const QString &operador, const QString &valor);
    // VISUALIZAR_REGIOES of the user's ORLEX_RH.FUNCIONARIO row is 1.
    bool VeTodasRegioes();

protected:
    explicit TF_Historico_Cliente(TComponent *owner);

private:
    enum class TMarca { Todos, Nenhum, Inverte };
    void Marca(TMarca marca);
    void MostraAtraso(bool mostra);
    void DispoeBandas();
    void CriaDetalhe();
    // The search value bound for the condition (with its "%" signs).
    QVariant FValorPesquisa;
};

extern TF_Historico_Cliente *F_Historico_Cliente;
