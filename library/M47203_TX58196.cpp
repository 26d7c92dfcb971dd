#include "library/M47203_TX58196.h"

#include "banking/boleto/blBancos.h"
#include "banking/engine/EngineForms.h"
#include "banking/registers/RegistersForms.h"
#include "collection/AcompanhamentoForms.h"
#include "collection/ChequeForms.h"
#include "collection/CustodiaInterface.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_RemessaCustodiaChequeBradesco.h"
#include "collection/U_RetornoCustodiaChequeBradesco.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "frame/FrameForms.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Erro.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Preview.h"
#include "frame/UnitInitializations.h"
#include "partners/PartnersForms.h"
#include "partners/WS_CEP.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "payables/U_Titulo_Pagar.h"
#include "services/edocs/EdocsBindings.h"
#include "services/logistics/LogisticsBindings.h"
#include "suite/interface/HostInterface.h"

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace orlex::frame {

namespace {

bool Carregada = false;
TLibraryState Estado = TLibraryState::Loaded;

// The units' own registrations, in the order the library's units are initialized: the form
// classes of each library of screens (by name, so that the host opens the module's windows
// through the platform's form-class registry), the preview window of the band reports, the
// SOAP binding modules of the logistics and e-document services
// interleaved as the library loads them (where two modules register one XML name, a lookup finds
// the first), then the boleto bank classes.
void RegistraUnidades(TUnitInitializations &units)
{
    units.Add({QStringLiteral("FrameForms"), [] { RegisterFrameFormClasses(); }, {}});
    units.Add({QStringLiteral("PartnersForms"),
               [] { orlex::partners::RegisterPartnersFormClasses(); }, {}});
    units.Add({QStringLiteral("ReceivablesForms"),
               [] { orlex::receivables::RegisterReceivablesFormClasses(); }, {}});
    units.Add({QStringLiteral("PayablesForms"),
               [] { orlex::payables::RegisterPayablesFormClasses(); }, {}});
    units.Add({QStringLiteral("ChequeForms"),
               [] { orlex::collection::RegisterChequeFormClasses(); }, {}});
    units.Add({QStringLiteral("AcompanhamentoForms"),
               [] { orlex::collection::RegisterAcompanhamentoFormClasses(); }, {}});
    units.Add({QStringLiteral("EngineForms"),
               [] { orlex::banking::RegisterEngineFormClasses(); }, {}});
    units.Add({QStringLiteral("RegistersForms"),
               [] { orlex::banking::RegisterRegistersFormClasses(); }, {}});
    units.Add({QStringLiteral("U_Preview"), [] { InstalaPreview(); }, {}});
    units.Add({QStringLiteral("WSIntegracaoRavex"), [] { RegisterWSIntegracaoRavex(); }, {}});
    units.Add(
        {QStringLiteral("WSIntegracaoSafeTrace"), [] { RegisterWSIntegracaoSafeTrace(); }, {}});
    units.Add({QStringLiteral("WSCargas"), [] { RegisterWSCargas(); }, {}});
    units.Add({QStringLiteral("WSNFe"), [] { RegisterWSNFe(); }, {}});
    units.Add({QStringLiteral("WSCTe"), [] { RegisterWSCTe(); }, {}});
    units.Add({QStringLiteral("WSMDFe"), [] { RegisterWSMDFe(); }, {}});
    units.Add({QStringLiteral("InvoiceCareServices1"), [] { RegisterInvoiceCareServices1(); }, {}});
    units.Add({QStringLiteral("WS_MDE"), [] { RegisterWS_MDE(); }, {}});
    units.Add(
        {QStringLiteral("U_RoterizacaoVisilogWS"), [] { RegisterU_RoterizacaoVisilogWS(); }, {}});
    units.Add({QStringLiteral("ApisulLogProd"), [] { RegisterApisulLogProd(); }, {}});
    units.Add({QStringLiteral("U_AverbacaoSeguroATM"), [] { RegisterU_AverbacaoSeguroATM(); }, {}});
    units.Add({QStringLiteral("ApisulLog"), [] { RegisterApisulLog(); }, {}});
    units.Add({QStringLiteral("WS_CEP"), [] { RegisterWS_CEP(); }, {}});
    units.Add({QStringLiteral("blBancos"), [] { RegisterBoletoBanks(); }, {}});
}

// Clears the reference, then frees what it held.
template <class T> void Libera(T *&referencia)
{
    T *objeto = referencia;
    referencia = nullptr;
    delete objeto;
}

// At unload the units' finalizations run, last first, and the application object frees the
// multi-selection search, which LibExit leaves to it (while the Qt application still exists).
struct TFinalizacaoUnidades {
    ~TFinalizacaoUnidades()
    {
        TUnitInitializations::Library().Finalize();
        if (QApplication::instance())
            Libera(F_PesquisaGlobal5Report);
    }
};

void ExigeEstado()
{
    if (Estado == TLibraryState::Finished)
        throw Exception(QStringLiteral("A biblioteca já foi finalizada (LibExit)."));
}

// The screen and file exports need the connection that DBSync attached: before it, the
// objects created at load and the host's session are missing.
void ExigeSessao()
{
    ExigeEstado();
    if (Estado != TLibraryState::Attached)
        throw Exception(
            QStringLiteral("A biblioteca ainda não recebeu a sessão do banco de dados (DBSync)."));
}

} // namespace

TLibraryState LibraryState()
{
    return Estado;
}

bool BibliotecaCarregada()
{
    return Carregada;
}

void CarregaBiblioteca()
{
    if (Carregada)
        return;
    if (!QApplication::instance())
        throw Exception(
            QStringLiteral("A biblioteca precisa da aplicação Qt do programa hospedeiro."));
    TUnitInitializations &units = TUnitInitializations::Library();
    if (units.Names().isEmpty())
        RegistraUnidades(units);
    units.Initialize();
    // Owned by the application object, created directly (none becomes the main form).
    F_PesquisaGlobal = TF_PesquisaGlobal::Create(Application);
    F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(Application);
    F_PesquisaGlobal5Report = TF_PesquisaGlobal5Report::Create(Application);
    F_Erro = TF_Erro::Create(Application);
    DataModule_Library = new TDataModule_Library(Application);
    orlex::rtl::CurrentFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // Made after the objects above, so that at the end of the process it runs before the Qt
    // state they made (styles, caches) is gone.
    static TFinalizacaoUnidades finalizacao;
    Carregada = true;
    Estado = TLibraryState::Loaded;
}

bool RelogioConfere(TDateTime servidor, TDateTime local)
{
    const long long diferenca = std::llround((local - servidor) * 86400000.0);
    return std::llabs(diferenca) <= 3LL * 60 * 60 * 1000;
}

} // namespace orlex::frame

using namespace orlex::frame;

void DBSync(void *, void *handle, void *)
{
    ExigeEstado();
    CarregaBiblioteca();
    Application->CreateHandle();
    Application->OnException = [](TObject *Sender, Exception &E) { F_Erro->Translate(Sender, E); };

    TDatabase *database = DataModule_Library->Database1;
    database->CloseDataSets();
    database->Close();
    if (!handle)
        throw EDatabaseError(
            QStringLiteral("DBSync: o programa não entregou a sessão do banco de dados."));
    const orlex::host::TSessionHandle session = *static_cast<orlex::host::TSessionHandle *>(handle);
    if (!session)
        throw EDatabaseError(QStringLiteral("DBSync: a sessão entregue não está aberta."));
    database->SetHandle(session);
    Estado = TLibraryState::Attached;

    QString parametros;
    PegaParametrosSessao(parametros);

    // The parameter list changes only while detached.
    database->SetHandle(nullptr);
    database->Params()->SetText(parametros);
    database->SetHandle(session);

    const int idioma = StrToIntDef(database->Params()->Values(QStringLiteral("LANGUAGE")), 1);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(idioma);
}

void LibExit()
{
    if (Estado == TLibraryState::Finished)
        return;
    CarregaBiblioteca();
    // The handler would outlive the error window.
    Application->OnException = nullptr;
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    Libera(F_Erro);
    Libera(DataModule_Library);
    Estado = TLibraryState::Finished;
}

void ex_remessa_custodia_cheque_bradesco(void **tela)
{
    ExigeSessao();
    GeraArquivoRemessaCustodia(reinterpret_cast<ICustodiaRemessa *const *>(tela));
}

void ex_retorno_custodia_cheque_bradesco(void **tela)
{
    ExigeSessao();
    ImportaArquivoRetornoCustodia(reinterpret_cast<ICustodiaRetorno *const *>(tela));
}

void Ex_F_Consulta_Acompanhamento_Operacional(void *, bool modal)
{
    ExigeSessao();
    Application->CreateForm(F_Consulta_Acompanhamento_Operacional);
    TF_Consulta_Acompanhamento_Operacional *tela = F_Consulta_Acompanhamento_Operacional;
    const TDateTime servidor = PegaDataServidor();
    const TDateTime local = Now();
    if (!modal) {
        tela->Show();
        return;
    }
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> libera(tela);
    if (RelogioConfere(servidor, local))
        tela->ShowModal();
    else
        MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                   mtWarning, {mbOK}, 0);
}
