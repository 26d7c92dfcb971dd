// The page "Estatísticas" (TabSheet7) of the customer history: the customer's credit standing,
// its receivable titles and its post-dated cheques in three boxes, computed in the database for
// the customer scope of key list 1; and the tool bar's "G&ráfico", which draws the products page
// or the invoiced value per month in a chart window.
#pragma once

#include "collection/HistoricoClientePagina.h"

#include <QString>

class TDataSource;
class TGroupBox;
class TLabel;
class TQuery;

namespace orlex::collection {

class TPaginaEstatisticas : public THistoricoClientePagina {
public:
    void Cria(IHistoricoClienteDetalhe &detalhe) override;
    void DepoisDoPeriodo() override;
    void Filtrou() override;
    void AbrePagina(TTabSheet *pagina, bool forcada) override;
    bool Grafico(TTabSheet *pagina) override;

    // Q_Titulo_Estat, then Q_Cheque_Estat, then Q_DadosCredito, each closed and reopened, and
    // the boxes filled.
    void AbreEstatisticas();
    // The greatest-debt caption: "Maior Exposição" when the company processes the greatest
    // exposure, else "Maior Acúmulo".
    void RotulaMaiorAcumulo();

    TQuery *Q_DadosCredito = nullptr;
    TQuery *Q_Titulo_Estat = nullptr;
    TQuery *Q_Cheque_Estat = nullptr;
    // The averages of "Média Atraso" of the titles and cheques boxes (days, 2 decimals).
    double MediaAtrasoTitulos = 0;
    double MediaAtrasoCheques = 0;
    TLabel *lblMaiorAcumulo = nullptr;
    TTabSheet *TabSheet7 = nullptr;

    // The shown text of a figure label of the page by its component name (tests, screenshots).
    QString Texto(const QString &nomeComponente) const;

private:
    int ProcessaMaiorExposicao() const;
    void MostraCredito();
    void MostraTitulos();
    void MostraCheques();
    IHistoricoClienteDetalhe *FDetalhe = nullptr;
};

// The page's maker, registered under "Estatísticas".
void RegistraPaginaEstatisticas();

// The customer scope of key list 1 read for a statement: the condition that a column of a
// customer code lies in it.
QString NoEscopoClientes(const QString &colunaCliente);

} // namespace orlex::collection
