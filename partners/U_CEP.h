// The postal-code lookup TF_CEP: asks the suite's postal-code service for one code (Consulta) or
// lets the user search by address (Pesquisa), and copies every address found into the tables
// of cities and postal codes. Also the factory of the service's interface, PegaServicoCep.
#pragma once

#include "partners/WS_CEP.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

struct TDadosCEP {
    double IDCidade = 0;
    QString CodigoMunicipio;
    QString CEP;
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

// The service's interface on a caller of its own (kept with the interface). The address is
// the setting cep/host followed by the service's path: the SOAP endpoint, or with the flag the
// service description. pHashAut and pInfo come from the settings cep/hash_aut and cep/info.
struct TServicoCep {
    std::unique_ptr<THttpClient> Cliente;
    std::unique_ptr<TSoapCaller> Chamador;
    std::unique_ptr<WS_CEP::ISDMCep> Servico;
    QString HashAut, Info;
};
TServicoCep PegaServicoCep(bool usaWsdl, const QString &endereco, TSoapCaller *chamador);

class TF_CEP : public TForm {
    ORLEX_FORM(TF_CEP, TForm)
public:
    ORLEX_COMPONENT(TEdit, edtMunic);
    ORLEX_COMPONENT(TEdit, edtUf);
    ORLEX_COMPONENT(TEdit, edtEnd);
    ORLEX_COMPONENT(TEdit, edtBairro);
    ORLEX_COMPONENT(TEdit, spnLimite);
    ORLEX_COMPONENT(TDBGrid, cxGrid1DBTableView1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TSpeedButton, B_Localiza);

    TClientDataSet *CDS = nullptr;
    TDataSource *DS = nullptr;
    TDadosCEP Dados;

    // 0 found (Dados filled, tables synchronised), -1 not found or not "99999-999", 9 failure.
    int Consulta(const QString &pCEP);
    // -2 when left without OK, otherwise Consulta of the chosen row.
    int Pesquisa();
    void Inicializa();
    void SincronizaTabelas();

    void B_LocalizaClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void cxGrid1DBTableView1DblClick(TObject *Sender);
    void Pesquisar1Click(TObject *Sender);
    void OK1Click(TObject *Sender);
    void Cancela1Click(TObject *Sender);

protected:
    explicit TF_CEP(TComponent *owner);

private:
    void CriaCDS();
};

extern TF_CEP *F_CEP;
