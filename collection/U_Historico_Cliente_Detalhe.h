// The customer history detail (caption "Histórico", maximised): one customer's credit dossier
// with its identity, the period and network scope shared by its pages, and thirteen pages. The
// address, network, sales agents, invoices, products, titles and partners pages are this unit's;
// the other pages and the header's credit panel are registered pages (HistoricoClientePagina.h)
// that the detail makes when it is created and tells of its show, period and page changes. The
// invoice-items dialog and the collection comments of a titles row open from here, and the
// title or cheque of a row, the customer register and the credit-analysis report.
#pragma once

#include "collection/HistoricoClientePagina.h"
#include "frame/C_Consult_Form.h"
#include "frame/C_DetailGrid2.h"
#include "frame/C_Filter.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <memory>
#include <utility>
#include <vector>

namespace orlex::collection {

// The default period of the history: the fixed start (end) date of the company's parameters
// when set, else today minus (plus) its days when set, else today minus (plus) 180 days. Null
// variants are unset.
std::pair<TDateTime, TDateTime> PeriodoPadraoHistorico(TDateTime hoje, const QVariant &dataInicio,
                                                       const QVariant &diaInicio,
                                                       const QVariant &dataFim,
                                                       const QVariant &diaFim);

// The colours of a cell of the titles grid: the selected cell of the focused grid in a white
// font; otherwise red for a returned cheque still open, blue for a returned cheque settled,
// black for the rest. "Vencimento" and "Valor" have their own backgrounds, darker while the row
// is overdue (due before today and not settled); the other cells keep theirs.
struct TCoresTitulo {
    TColor Fundo;
    TColor Fonte;
};
TCoresTitulo CoresTituloHistorico(const QString &campo, bool devolvido, bool liquidado,
                                  TDateTime vencimento, TDateTime hoje, bool selecionadoFocado,
                                  TColor fundo);

} // namespace orlex::collection

class TF_Historico_Cliente_Detalhe : public TF_DetailGrid2,
                                     public orlex::collection::IHistoricoClienteDetalhe,
                                     public orlex::collection::IHistoricoClienteAbertura {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe, TF_DetailGrid2)
public:
    // Header.
    ORLEX_COMPONENT(TPanel, Panel_Cabecalho);
    ORLEX_COMPONENT(TDBEdit, E_Codigo);
    ORLEX_COMPONENT(TDBEdit, E_RazaoSocial);
    ORLEX_COMPONENT(TDBEdit, E_NomeFantasia);
    ORLEX_COMPONENT(TLabel, L_CGC);
    ORLEX_COMPONENT(TDBEdit, E_CGC);
    ORLEX_COMPONENT(TDBEdit, E_InscricaoEstadual);
    ORLEX_COMPONENT(TDBEdit, E_Regiao);
    ORLEX_COMPONENT(TDBEdit, E_DescricaoRegiao);
    ORLEX_COMPONENT(TDBRadioGroup, RG_TipoPessoa);
    ORLEX_COMPONENT(TGroupBox, gb_SituacaoCliente);
    ORLEX_COMPONENT(TPanel, Panel_Periodo);
    ORLEX_COMPONENT(TDateEdit, Edit_Data_Inicial);
    ORLEX_COMPONENT(TDateEdit, Edit_Data_Final);
    ORLEX_COMPONENT(TButton, B_Executar);
    ORLEX_COMPONENT(TCheckBox, ckbxConsiderarRede);
    // Tool bar.
    ORLEX_COMPONENT(TSpeedButton, bt_Grafico);
    ORLEX_COMPONENT(TSpeedButton, b_detalhe);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TSpeedButton, b_analise);
    // Pages, in tab order.
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TTabSheet, TabSheet2);
    ORLEX_COMPONENT(TTabSheet, TabSheet8);
    ORLEX_COMPONENT(TTabSheet, TabSheet3);
    ORLEX_COMPONENT(TTabSheet, TabSheet6);
    ORLEX_COMPONENT(TTabSheet, TabSheet5);
    ORLEX_COMPONENT(TTabSheet, TabSheet4);
    ORLEX_COMPONENT(TTabSheet, TabSheet7);
    ORLEX_COMPONENT(TTabSheet, TabSheet10);
    ORLEX_COMPONENT(TTabSheet, TabSheet13);
    ORLEX_COMPONENT(TTabSheet, TabSheet11);
    ORLEX_COMPONENT(TTabSheet, TabSheet9);
    ORLEX_COMPONENT(TTabSheet, TbSGerenciamento);
    // "Endereço".
    ORLEX_COMPONENT(TDBEdit, E_Endereco);
    ORLEX_COMPONENT(TDBEdit, E_Bairro);
    ORLEX_COMPONENT(TDBEdit, E_Cidade);
    ORLEX_COMPONENT(TDBEdit, E_UF);
    ORLEX_COMPONENT(TDBEdit, E_CEP);
    ORLEX_COMPONENT(TDBEdit, E_CaixaPostal);
    ORLEX_COMPONENT(TDBEdit, E_Fone);
    ORLEX_COMPONENT(TDBEdit, E_Fax);
    ORLEX_COMPONENT(TDBEdit, E_EMail);
    // "Rede".
    ORLEX_COMPONENT(TDBEdit, E_RazaoSocialMatriz);
    ORLEX_COMPONENT(TDBEdit, E_CGCMatriz);
    ORLEX_COMPONENT(TDBGrid, DBGridRede);
    // "Agentes de Vendas", "Faturamento", "Produtos", "Sócios".
    ORLEX_COMPONENT(TDBGrid, DBGridRepresentante);
    ORLEX_COMPONENT(TDBGrid, DBGridPedido);
    ORLEX_COMPONENT(TButton, B_Detalhes_Itens_Notas);
    ORLEX_COMPONENT(TDBGrid, DBGridProdutos);
    ORLEX_COMPONENT(TDBGrid, DBGridProprietario);
    // "Títulos".
    ORLEX_COMPONENT(TGroupBox, gb_Filtrar);
    ORLEX_COMPONENT(TCheckBox, cb_Liquidados);
    ORLEX_COMPONENT(TCheckBox, cb_EmAberto);
    ORLEX_COMPONENT(TCheckBox, cbAtrasado);
    ORLEX_COMPONENT(TCurrencyEdit, SpinEdit1);
    ORLEX_COMPONENT(TLabel, L_AteDias);
    ORLEX_COMPONENT(TCurrencyEdit, SpinEdit2);
    ORLEX_COMPONENT(TDBGrid, DBGridTitulo);
    ORLEX_COMPONENT(TDBEdit, E_QuantidadeTitulo);
    ORLEX_COMPONENT(TDBEdit, E_TotalAberto);
    ORLEX_COMPONENT(TButton, B_Comentario);

    // The opener's row of the customer (MainTable) as the header and the address show it.
    TDataSource *DS_Cliente = nullptr;
    TQuery *qryMatrizFilial = nullptr;
    TQuery *Q_Rede = nullptr;
    TDataSource *DS_Rede = nullptr;
    TQuery *Q_Representante = nullptr;
    TDataSource *DS_Representante = nullptr;
    TQuery *Q_Proprietario = nullptr;
    TDataSource *DS_Proprietario = nullptr;
    TQuery *Q_Pedido = nullptr;
    TDataSource *DS_Pedido = nullptr;
    TQuery *Q_Produtos = nullptr;
    TDataSource *DS_Produtos = nullptr;
    TQuery *Q_Titulo = nullptr;
    TDataSource *DS_Titulo = nullptr;

    // Set by the opener: its row of the customer (also MainTable when it is a query), the
    // company and the role-block switch.
    TDataSet *ClienteAberto = nullptr;
    QVariant v_DEFAULT_COMPANY;
    int v_utiliza_bloqueio_entidade = 0;
    // The server's date without its time, taken at show.
    TDateTime vDataAtual = 0;

    // What the history list sets before it shows the detail.
    void DefineAbertura(TDataSet *mainTable, const QVariant &empresaPadrao,
                        int utilizaBloqueioEntidade) override;

    // What the pages read.
    TForm *Janela() override { return this; }
    TDataSet *Cliente() override { return ClienteAberto; }
    QVariant EmpresaPadrao() const override { return v_DEFAULT_COMPANY; }
    int UtilizaBloqueioEntidade() const override { return v_utiliza_bloqueio_entidade; }
    QDate DataAtual() const override;
    QDate DataInicial() const override;
    QDate DataFinal() const override;
    bool ConsiderarRede() const override;
    TPageControl *Paginas() override { return PageControl1; }
    TTabSheet *Pagina(const QString &nomeComponente) override;
    TWinControl *PainelCredito() override { return gb_SituacaoCliente; }
    TDataSet *Produtos() override { return Q_Produtos; }

    // The registered pages made for this window, in registration order.
    const std::vector<std::unique_ptr<orlex::collection::THistoricoClientePagina>> &
    PaginasRegistradas() const
    {
        return FPaginas;
    }

    // Fills the page being shown: forced, or only when its query is closed.
    void Abre_Pagina(bool forcada);
    // Empties key list 1 and fills it with the network's codes ("Considerar Rede") or the
    // customer's own.
    void ReconstroiClausulaIn();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_ExecutarClick(TObject *Sender);
    void ckbxConsiderarRedeClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void cb_LiquidadosClick(TObject *Sender);
    void cb_EmAbertoClick(TObject *Sender);
    void cbAtrasadoClick(TObject *Sender);
    void DBGridTituloGetCellColors(TObject *Sender, int RecNo, TColumn *Column, bool Selected,
                                   TColor &Background, TColor &TextColor);
    void GridTitleClick(TColumn *Column);
    void DBGridProdutosKeyPress(TObject *Sender, QChar &Key);
    void DBGridPedidoDblClick(TObject *Sender);
    void B_Detalhes_Itens_NotasClick(TObject *Sender);
    void B_ComentarioClick(TObject *Sender);
    void bt_GraficoClick(TObject *Sender);
    void b_detalheClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void b_analiseClick(TObject *Sender);

protected:
    explicit TF_Historico_Cliente_Detalhe(TComponent *owner);

private:
    QString CampoCliente(const char *campo) const;
    void AbreMatrizFilial();
    void AbrePedidos();
    void AbreTitulos();
    void AbreProdutos();
    void AbreRede();
    void PedidoMudou();
    std::vector<std::unique_ptr<orlex::collection::THistoricoClientePagina>> FPaginas;
    // While the show sets the network box, its click runs nothing.
    bool FAjustandoRede = false;
};

// The items of one invoice (caption "Detalhes") with their totals.
class TF_Historico_Cliente_Detalhe_Notas : public TF_Consult_Form {
    ORLEX_FORM(TF_Historico_Cliente_Detalhe_Notas, TF_Consult_Form)
public:
    ORLEX_COMPONENT(TDBGrid, DBGridItens);
    ORLEX_COMPONENT(TDBEdit, E_QuantidadeGeral);
    ORLEX_COMPONENT(TDBEdit, E_PesoGeral);
    ORLEX_COMPONENT(TDBEdit, E_TotalGeral);
    TQuery *Q_Itens_Nota = nullptr;
    TDataSource *DS_Itens_Nota = nullptr;

    // Opens the items of the invoice with that key.
    void AbreNota(const QVariant &sequencialNotaSaida);
    void FormShow(TObject *Sender);

protected:
    explicit TF_Historico_Cliente_Detalhe_Notas(TComponent *owner);
};

// The collection comments of one titles row (caption "Comentários sobre cobrança"), newest
// first; OK closes it.
class TF_Consulta_Titulo_Receber_Comentarios_Historico : public TFilter {
    ORLEX_FORM(TF_Consulta_Titulo_Receber_Comentarios_Historico, TFilter)
public:
    ORLEX_COMPONENT(TDBGrid, DBGridComentario);
    TQuery *Q_Comentario = nullptr;
    TDataSource *DS_Comentario = nullptr;

    // The comments of the title with that key, or of the cheque with that key.
    void AbreComentarios(const QVariant &chave, bool cheque);

protected:
    explicit TF_Consulta_Titulo_Receber_Comentarios_Historico(TComponent *owner);
};
