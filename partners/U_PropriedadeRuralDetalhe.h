// The rural property window of the customer register (TF_PropriedadeRuralDetalhe): the
// property row of the register's list, edited in place on its pages, with its crops per
// season, plots, partners, lease contracts and land registrations, each kept in a record
// window of its own. Every save is a savepoint piece of the entity detail's open transaction.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralDetalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbePropriedade);
    ORLEX_COMPONENT(TDBEdit, dbeNome);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, tsGeral);
    ORLEX_COMPONENT(TTabSheet, tsDadosTecnicos);
    ORLEX_COMPONENT(TTabSheet, tsArrendatario);
    ORLEX_COMPONENT(TTabSheet, tsMatriculas);
    ORLEX_COMPONENT(TTabSheet, tsCultura);
    ORLEX_COMPONENT(TTabSheet, tsTalhao);
    ORLEX_COMPONENT(TTabSheet, tsProfissionais);
    ORLEX_COMPONENT(TTabSheet, tsSocios);
    ORLEX_COMPONENT(TDBEdit, dbeEndereco);
    ORLEX_COMPONENT(TDBEdit, dbeCidade);
    ORLEX_COMPONENT(TDBEdit, dbeUF);
    ORLEX_COMPONENT(TSpeedButton, sbUF);
    ORLEX_COMPONENT(TDBEdit, dbeCEP);
    ORLEX_COMPONENT(TSpeedButton, sbCEP);
    ORLEX_COMPONENT(TDBEdit, dbeInscricaoEstadual);
    ORLEX_COMPONENT(TDBRadioGroup, AdrockDBRadioGroup1);
    ORLEX_COMPONENT(TLabel, lblPostoColeta);
    ORLEX_COMPONENT(TDBEdit, dbePostoColeta);
    ORLEX_COMPONENT(TSpeedButton, sbPostoColeta);
    ORLEX_COMPONENT(TDBEdit, dbeNomePosto);
    ORLEX_COMPONENT(TDBEdit, dbeUFCartorio);
    ORLEX_COMPONENT(TSpeedButton, sbUFCartorio);
    ORLEX_COMPONENT(TDBEdit, dbeUnidadeArea);
    ORLEX_COMPONENT(TSpeedButton, sbUnidadeArea);
    ORLEX_COMPONENT(TDBEdit, dbeUnidadeProdutividade);
    ORLEX_COMPONENT(TSpeedButton, sbUnidadeProdutividade);
    ORLEX_COMPONENT(TDBGrid, GridArrendatario);
    ORLEX_COMPONENT(TSpeedButton, b_AdicionaArrend);
    ORLEX_COMPONENT(TSpeedButton, b_modificaArrend);
    ORLEX_COMPONENT(TSpeedButton, b_ExcluiArrend);
    ORLEX_COMPONENT(TDBGrid, GridMatricula);
    ORLEX_COMPONENT(TSpeedButton, b_AdicionaMatricula);
    ORLEX_COMPONENT(TSpeedButton, b_ModificaMatricula);
    ORLEX_COMPONENT(TSpeedButton, b_ExcluiMatricula);
    ORLEX_COMPONENT(TDBGrid, GridSafra);
    ORLEX_COMPONENT(TSpeedButton, BtAdicionaSafra);
    ORLEX_COMPONENT(TSpeedButton, BtModificaSafra);
    ORLEX_COMPONENT(TSpeedButton, BtExcluiSafra);
    ORLEX_COMPONENT(TDBGrid, GridTalhao);
    ORLEX_COMPONENT(TSpeedButton, BtAdicionaTalhao);
    ORLEX_COMPONENT(TSpeedButton, BtModificaTalhao);
    ORLEX_COMPONENT(TSpeedButton, BtExcluiTalhao);
    ORLEX_COMPONENT(TPopupMenu, PopupTalhao);
    ORLEX_COMPONENT(TDBGrid, GridSocios);
    ORLEX_COMPONENT(TSpeedButton, btadionasocio);
    ORLEX_COMPONENT(TSpeedButton, btmodificasocio);
    ORLEX_COMPONENT(TSpeedButton, btexcluisocio);
    ORLEX_COMPONENT(TPopupMenu, PopupSocios);

    TQuery *Q_CulturaSafra = nullptr;
    TUpdateSQL *UPD_CulturaSafra = nullptr;
    TDataSource *Ds_CulturaSafra = nullptr;
    TQuery *Q_Talhao = nullptr;
    TUpdateSQL *UPD_Talhao = nullptr;
    TDataSource *DS_Talhao = nullptr;
    TQuery *Q_Socios = nullptr;
    TUpdateSQL *UPD_Socios = nullptr;
    TDataSource *DS_Socios = nullptr;
    TQuery *Q_Arrendatario = nullptr;
    TUpdateSQL *UPD_Arrendatario = nullptr;
    TDataSource *DS_Arrendatario = nullptr;
    TQuery *Q_Matricula = nullptr;
    TUpdateSQL *UPD_Matricula = nullptr;
    TDataSource *DS_Matricula = nullptr;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormShow(TObject *Sender);
    void AdrockDBRadioGroup1Click(TObject *Sender);
    void BtAdicionaSafraClick(TObject *Sender);
    void BtModificaSafraClick(TObject *Sender);
    void BtExcluiSafraClick(TObject *Sender);
    void BtAdicionaTalhaoClick(TObject *Sender);
    void BtModificaTalhaoClick(TObject *Sender);
    void BtExcluiTalhaoClick(TObject *Sender);
    void btadionasocioClick(TObject *Sender);
    void btmodificasocioClick(TObject *Sender);
    void btexcluisocioClick(TObject *Sender);
    void b_AdicionaArrendClick(TObject *Sender);
    void b_modificaArrendClick(TObject *Sender);
    void b_ExcluiArrendClick(TObject *Sender);
    void b_AdicionaMatriculaClick(TObject *Sender);
    void b_ModificaMatriculaClick(TObject *Sender);
    void b_ExcluiMatriculaClick(TObject *Sender);
    void GridSafraDblClick(TObject *Sender);
    void GridTalhaoDblClick(TObject *Sender);
    void GridSociosDblClick(TObject *Sender);
    // The code lookups of "Geral" and "Dados Técnicos": a search button opens the search and
    // runs the field's exit, which shows the code's description (empty when none).
    void sbUFClick(TObject *Sender);
    void sbUFCartorioClick(TObject *Sender);
    void sbUnidadeAreaClick(TObject *Sender);
    void sbUnidadeProdutividadeClick(TObject *Sender);
    void sbPostoColetaClick(TObject *Sender);
    void sbCEPClick(TObject *Sender);
    void dbeUFExit(TObject *Sender);
    void dbeUFCartorioExit(TObject *Sender);
    void dbeUnidadeAreaExit(TObject *Sender);
    void dbeUnidadeProdutividadeExit(TObject *Sender);
    void dbePostoColetaExit(TObject *Sender);
    void dbeCEPExit(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_PropriedadeRuralDetalhe(TComponent *owner);

private:
    void CriaConsultas();
    // The property saved (a savepoint piece of the open transaction) and back in edit, so that
    // a child row can refer to it.
    void GravaPropriedade();
    bool Editando() const;
    bool Inserindo() const;
    QVariant IdPropriedade() const;
    void AbreLista(TQuery *q);
};

extern TF_PropriedadeRuralDetalhe *F_PropriedadeRuralDetalhe;

namespace orlex::partners {

// Binds the window's data-aware controls to the data source.
void LigaControles(TForm *janela, TDataSource *fonte);
// The description of a code (empty for none) written into the field of the row being edited.
void DescricaoDoCodigo(TDataSet *d, const char *campoCodigo, const char *campoDescricao,
                       const QString &tabela, const QString &coluna, const QString &chave);
// A search of TF_PesquisaGlobal5 whose chosen value goes into the field (the row put into
// edit), then `saida` runs; nothing when the search is cancelled.
void PesquisaCodigo(TDataSet *d, const char *campo, const QString &sql, int resultado, int padrao,
                    int operador, bool palavra, const QString &ordem,
                    const std::function<void()> &saida);
// The unit-of-measure, crop and variety searches of the property's windows.
QString PesquisaUnidade();
QString PesquisaCultura();
QString PesquisaVariedade();

} // namespace orlex::partners
