// The customer history detail as its pages see it. The detail's own pages (address, network,
// agents, invoices, products, titles, partners) are its own; the others (occurrences,
// statistics, credit and blocks, credit changes, role blocks, credit bureaus) are built by
// their own units as pages: each registers a maker here, the detail makes one of every
// registered page when it is created, and tells each, in this order, what its show, its
// period and its page changes do. The credit-analysis report is reached the same way.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TComponent;
class TDataSet;
class TForm;
class TPageControl;
class TTabSheet;
class TWinControl;

namespace orlex::collection {

// What a page reads of the history detail.
class IHistoricoClienteDetalhe {
public:
    virtual ~IHistoricoClienteDetalhe() = default;
    // The detail window: the owner of the pages' dialogs.
    virtual TForm *Janela() = 0;
    // MainTable: the history list's row of the customer (CODIGO_CLIENTE, CGC, CGC_MATRIZ,
    // ID_ENTIDADE, RAZAO_SOCIAL, ...).
    virtual TDataSet *Cliente() = 0;
    // v_DEFAULT_COMPANY and v_utiliza_bloqueio_entidade, as the opener set them.
    virtual QVariant EmpresaPadrao() const = 0;
    virtual int UtilizaBloqueioEntidade() const = 0;
    // vDataAtual: the server's date, without its time, taken at show.
    virtual QDate DataAtual() const = 0;
    // The period edits ("Período" .. "até") and "Considerar Rede".
    virtual QDate DataInicial() const = 0;
    virtual QDate DataFinal() const = 0;
    virtual bool ConsiderarRede() const = 0;
    // PageControl1 and its sheets by component name (TabSheet1 .. TabSheet13, TbSGerenciamento).
    virtual TPageControl *Paginas() = 0;
    virtual TTabSheet *Pagina(const QString &nomeComponente) = 0;
    // The header's place for the credit panel "Situação do Cliente ".
    virtual TWinControl *PainelCredito() = 0;
    // Q_Produtos of the products page (its rows as the page shows them).
    virtual TDataSet *Produtos() = 0;
};

// A page of the history detail built by its own unit. Every step has a default that does
// nothing, so a page answers only what it needs.
class THistoricoClientePagina {
public:
    virtual ~THistoricoClientePagina() = default;
    // FormCreate: builds its controls into its sheets of the detail (found by Pagina()).
    virtual void Cria(IHistoricoClienteDetalhe &detalhe) = 0;
    // Show, after vDataAtual is taken and before the network and the period: the company's
    // parameters, the user's rights, the customer's credit row and panel.
    virtual void AntesDoPeriodo() {}
    // Show, after the period ran ("Filtrar" with the default dates): the block state, the
    // rights of the buttons, the role-block page, the alerts, the credit-change history, the
    // punctuality page, the requested-limit panel, the greatest-debt caption.
    virtual void DepoisDoPeriodo() {}
    // "Filtrar", after key list 1 is rebuilt and before the shown page is refilled.
    virtual void Filtrou() {}
    // Abre_Pagina for the sheet being shown (forced or only when closed).
    virtual void AbrePagina(TTabSheet *pagina, bool forcada) { (void)pagina, (void)forcada; }
    // PageControl1Change, after the detail's own part of it.
    virtual void PaginaMudou(TTabSheet *pagina) { (void)pagina; }
    // "G&ráfico" on the sheet shown; true when this page drew it.
    virtual bool Grafico(TTabSheet *pagina) { (void)pagina; return false; }
    // FormClose.
    virtual void Fecha() {}
};

using TCriaPaginaHistorico = std::function<std::unique_ptr<THistoricoClientePagina>()>;

// The registered pages, in the order of their first registration; a name registered again
// takes the new maker and keeps its place.
inline std::vector<std::pair<QString, TCriaPaginaHistorico>> &PaginasHistoricoRegistradas()
{
    static std::vector<std::pair<QString, TCriaPaginaHistorico>> paginas;
    return paginas;
}

inline void RegistraPaginaHistorico(const QString &nome, TCriaPaginaHistorico cria)
{
    for (auto &p : PaginasHistoricoRegistradas())
        if (p.first == nome) {
            p.second = std::move(cria);
            return;
        }
    PaginasHistoricoRegistradas().emplace_back(nome, std::move(cria));
}

// What the history list sets on the detail before it shows it: MainTable (its Q_Cliente on the
// customer), v_DEFAULT_COMPANY and v_utiliza_bloqueio_entidade. The detail's form class
// (TF_Historico_Cliente_Detalhe, registered by name) implements it.
class IHistoricoClienteAbertura {
public:
    virtual ~IHistoricoClienteAbertura() = default;
    virtual void DefineAbertura(TDataSet *mainTable, const QVariant &empresaPadrao,
                                int utilizaBloqueioEntidade) = 0;
};

// "A&nálise de Crédito": opens the credit-analysis report window on the detail's customer,
// period and network option, modally, and releases it; registered by the report's unit (empty
// while none is). The report rebuilds key list 1 itself: the detail rebuilds it afterwards.
inline std::function<void(IHistoricoClienteDetalhe &)> &AnaliseCreditoRegistrada()
{
    static std::function<void(IHistoricoClienteDetalhe &)> abre;
    return abre;
}

} // namespace orlex::collection
