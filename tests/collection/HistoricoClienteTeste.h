// A stand-in for the customer history detail as its pages see it: a plain window with the page
// control and the named sheets, the customer's row, a products data set, a company, a period
// and the network option; and the scratch suite database the pages read (session user ORLEX,
// clock fixed at 2026-12-18 10:00).
#pragma once

#include "collection/HistoricoClientePagina.h"

#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/support/SuiteOnEngine.h"

#include <memory>

namespace orlex::test {

class TDetalheHistoricoTeste : public orlex::collection::IHistoricoClienteDetalhe {
public:
    TDetalheHistoricoTeste();
    ~TDetalheHistoricoTeste() override;

    TForm *Janela() override { return FJanela.get(); }
    TDataSet *Cliente() override { return ClienteDs; }
    QVariant EmpresaPadrao() const override { return Empresa; }
    int UtilizaBloqueioEntidade() const override { return 0; }
    QDate DataAtual() const override { return QDate(2026, 12, 18); }
    QDate DataInicial() const override { return Inicio; }
    QDate DataFinal() const override { return Fim; }
    bool ConsiderarRede() const override { return Rede; }
    TPageControl *Paginas() override { return PageControl1; }
    TTabSheet *Pagina(const QString &nome) override;
    TWinControl *PainelCredito() override { return nullptr; }
    TDataSet *Produtos() override { return ProdutosDs; }

    // The customer's row (one row: the code, name, CGC and CGC_MATRIZ).
    void DefineCliente(double codigo, const QString &razao, const QString &cgc,
                       const QString &cgcMatriz);
    // Key list 1: the customer, or the codes given (its network).
    void PreencheEscopo(std::initializer_list<double> codigos);

    TPageControl *PageControl1 = nullptr;
    TClientDataSet *ClienteDs = nullptr;
    TClientDataSet *ProdutosDs = nullptr;
    QVariant Empresa = 1;
    QDate Inicio = QDate(2026, 6, 21);
    QDate Fim = QDate(2027, 6, 16);
    bool Rede = false;

private:
    std::unique_ptr<TForm> FJanela;
};

// The suite's database on the test's engine as the module's "Data_Base", for one test.
class TBaseHistoricoTeste {
public:
    TBaseHistoricoTeste();
    ~TBaseHistoricoTeste();
    void Executa(const QString &sql);
    QVariant Valor(const QString &sql);
    std::unique_ptr<SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

} // namespace orlex::test
