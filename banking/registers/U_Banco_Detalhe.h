// The bank's record window (caption "Detalhes do Banco"): the bank's code, name and web page
// (locked once the bank is homologated for boletos), and five tabs: the electronic-payment
// files, the cheque form with its print positions, the bar-code layouts with their copy to
// another bank, the statement histories and the financial products the bank offers.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_TipoCodBar;
class TF_Banco_Detalhe_Extrato_Bancario;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Banco_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Codigo);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Nome);
    ORLEX_COMPONENT(TDBEdit, DBEdit_HomePage);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox_Correspondente);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TS_PagamentoEletronico);
    ORLEX_COMPONENT(TTabSheet, TS_Cheque);
    ORLEX_COMPONENT(TTabSheet, TS_TipoCodBar);
    ORLEX_COMPONENT(TTabSheet, TS_Extrato);
    ORLEX_COMPONENT(TTabSheet, TS_ProdutoFinanceiro);
    // "Pagamento Eletrônico"
    ORLEX_COMPONENT(TDBEdit, DBEdit_Remessa);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Retorno);
    ORLEX_COMPONENT(TDBComboBox, DBComboBox_Leiaute);
    ORLEX_COMPONENT(TDBEdit, DBEdit_ISPB);
    ORLEX_COMPONENT(TDBEdit, DBEdit_VersaoArquivo);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Densidade);
    ORLEX_COMPONENT(TDBEdit, DBEdit_NumeroInicial);
    ORLEX_COMPONENT(TDBEdit, DBEdit_VersaoLote);
    // "Cheque"
    ORLEX_COMPONENT(TDBEdit, DBEdit_QtdLinhas);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Largura);
    ORLEX_COMPONENT(TDBEdit, DBEdit_DigitoImpressora);
    ORLEX_COMPONENT(TDBEdit, DBEdit_QtdCheques);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeValor);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeExtenso1);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeExtenso2);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeNominal);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeData);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeAno);
    ORLEX_COMPONENT(TSpeedButton, B_ChequeVencimento);
    // "Tipos de Códigos de Barra"
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaTipo);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaTipo);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiTipo);
    ORLEX_COMPONENT(TSpeedButton, B_CopiaTipo);
    ORLEX_COMPONENT(TDBGrid, DBGrid_TipoCodBar);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu_TipoCodBar);
    // "Extrato Bancário"
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaExtrato);
    ORLEX_COMPONENT(TSpeedButton, B_ModificaExtrato);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiExtrato);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Extrato);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu_Extrato);
    // "Produtos Financeiros"
    ORLEX_COMPONENT(TSpeedButton, B_AdicionaProduto);
    ORLEX_COMPONENT(TSpeedButton, B_ExcluiProduto);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Produto);

    TQuery *Q_TipoCodBar = nullptr;
    TUpdateSQL *UPD_TipoCodBar = nullptr;
    TDataSource *DS_TipoCodBar = nullptr;
    // The one statement that deletes a layout's fields with it (parameter ID_TIPO_CODBAR).
    TQuery *Q_ExcluiCampos = nullptr;
    TQuery *Q_HistConcBanco = nullptr;
    TUpdateSQL *UPD_HistConcBanco = nullptr;
    TDataSource *DS_HistConcBanco = nullptr;
    TQuery *Q_ProdutoFinanceiro = nullptr;
    TUpdateSQL *UPD_ProdutoFinanceiro = nullptr;
    TDataSource *DS_ProdutoFinanceiro = nullptr;
    TF_TipoCodBar *F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario *F_Banco_Detalhe_Extrato_Bancario = nullptr;

    // True while the code, the name and "Banco Correspondente" are locked.
    bool Bloqueado() const { return FBloqueado; }

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void DBEdit_CodigoExit(TObject *Sender);
    void DBEdit_ISPBKeyPress(TObject *Sender, QChar &Key);
    void B_ChequeClick(TObject *Sender);
    void B_AdicionaTipoClick(TObject *Sender);
    void B_ModificaTipoClick(TObject *Sender);
    void B_ExcluiTipoClick(TObject *Sender);
    void B_CopiaTipoClick(TObject *Sender);
    void B_AdicionaExtratoClick(TObject *Sender);
    void B_ModificaExtratoClick(TObject *Sender);
    void B_ExcluiExtratoClick(TObject *Sender);
    void B_AdicionaProdutoClick(TObject *Sender);
    void B_ExcluiProdutoClick(TObject *Sender);

    // Saves a bank row being inserted or edited and puts it back into editing (a row in browse
    // state is only put into editing).
    void GravaBancoEEdita();

    ~TF_Banco_Detalhe() override;

protected:
    explicit TF_Banco_Detalhe(TComponent *owner);

private:
    TQuery *Banco() const { return MainTable; }
    QVariant CodigoBanco() const;
    void AbreListas();
    void AplicaBloqueio();
    bool BancoHomologadoParaBoleto() const;
    void Q_TipoCodBarAfterInsert(TDataSet *DataSet);
    void Q_TipoCodBarBeforePost(TDataSet *DataSet);
    void Q_HistConcBancoAfterInsert(TDataSet *DataSet);
    void Q_HistConcBancoBeforePost(TDataSet *DataSet);
    void AbreTipoCodBar(bool novo);
    bool FBloqueado = false;
};

extern TF_Banco_Detalhe *F_Banco_Detalhe;
