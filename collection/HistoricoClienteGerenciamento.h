// The page "Gerenciamento" (TbSGerenciamento) of the customer history: what three credit
// bureaus reported about the customer, read-only. "CISP Alerta": the CISP alerts of inclusion
// and exclusion, and the greatest accumulated debt of the statistics. "Gerenciamento Carteira
// Serasa": the Serasa monitoring blocks of the period, each block's fixed-width text cut into
// fields by the layouts stored for its block type, shown in a grid made at run time. "SCPC Boa
// Vista": the items of the portfolio return files, each with its detail window.
#pragma once

#include "collection/HistoricoClientePagina.h"

#include <QString>

class TButton;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDBGrid;
class TDBText;
class TPageControl;
class TQuery;

namespace orlex::collection {

class TPaginaGerenciamento : public THistoricoClientePagina {
public:
    void Cria(IHistoricoClienteDetalhe &detalhe) override;
    // Opens the CISP alerts with both kinds, binds the greatest debt of the statistics and
    // selects the first sub-page.
    void DepoisDoPeriodo() override;
    // With the Serasa sub-page showing: the portfolio reopened for the period, the right grid
    // detached.
    void Filtrou() override;
    // The run-time columns and data set freed.
    void Fecha() override;

    void cbInclusaoClick();
    void TbS_GerenciamentoCarteiraSerasaShow();
    void TbS_SCPC_BoaVistaShow();
    // The right grid for the current block row.
    void MontaCamposSerasa();
    void Qr_ItemRetornoBoaVistaAfterScroll();
    // The item's detail window, modally.
    void BtnDetalheGeranciamentoCarteiraClick();

    // The text shown for one field of a block: a date type ("D") of format "DDMMAAAA" or
    // "AAAAMMDD" with "/" between day, month and year (in the format's order), anything else as
    // it stands.
    static QString Formata_Campo_Serasa(const QString &tipo, const QString &formato,
                                        const QString &valor);

    TPageControl *pcGerenciamento = nullptr;
    TTabSheet *TbS_CispAlerta = nullptr;
    TTabSheet *TbS_GerenciamentoCarteiraSerasa = nullptr;
    TTabSheet *TbS_SCPC_BoaVista = nullptr;
    TQuery *Q_Cisp_Alerta = nullptr;
    TCheckBox *cbInclusao = nullptr;
    TCheckBox *cbExclusao = nullptr;
    TDBGrid *DBGrid10 = nullptr;
    TDBText *dbtMaiorAcumuloCisp = nullptr;
    TDBText *dbtDataMaiorAcumuloCisp = nullptr;
    TQuery *Q_CarteiraSerasa = nullptr;
    TQuery *Q_CarteiraSerasaDetalhe = nullptr;
    TDBGrid *grdSerasaBlocoTableView = nullptr;
    TDBGrid *grdSerasaCarteiraDetalheTableView = nullptr;
    // The one-record data set of the current block's fields, and its source.
    TClientDataSet *DataSet = nullptr;
    TDataSource *dsrDataSet = nullptr;
    TQuery *Qr_ItemRetornoBoaVista = nullptr;
    TDBGrid *View_ImportacaoArquivoRetorno = nullptr;
    TButton *BtnDetalheGeranciamentoCarteira = nullptr;

private:
    void LiberaCamposSerasa();
    IHistoricoClienteDetalhe *FDetalhe = nullptr;
    TTabSheet *FFolha = nullptr;
    TDataSource *FFonteEstatisticas = nullptr;
};

void RegistraPaginaGerenciamento();

} // namespace orlex::collection
