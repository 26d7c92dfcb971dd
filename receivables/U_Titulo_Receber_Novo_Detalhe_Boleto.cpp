#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "banking/ImpressaoBoletoInterface.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <cmath>

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe_Boleto, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_VisualizaClick),
               ORLEX_HANDLER(B_EnviaClick), ORLEX_HANDLER(rdgValorDocumentoClick))

TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;

namespace {

const QString AvisoDataBase =
    QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString AvisoJustificativa = QStringLiteral(
    "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
const QString AvisoJustificativaEnvio = QStringLiteral(
    "ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
const QString RotaApi =
    QStringLiteral("O registro de boletos pela API ainda não está disponível nesta versão.");

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent *owner)
    : TF_Print_Form5(owner)
{
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto()
{
    if (F_Titulo_Receber_Novo_Detalhe_Boleto == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
}

TF_Titulo_Receber_Novo_Detalhe *TF_Titulo_Receber_Novo_Detalhe_Boleto::Detalhe() const
{
    for (TComponent *c = Owner(); c; c = c->Owner())
        if (auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(c))
            return d;
    return nullptr;
}

TF_Titulo_Receber_Novo *TF_Titulo_Receber_Novo_Detalhe_Boleto::Lista() const
{
    if (TF_Titulo_Receber_Novo_Detalhe *d = Detalhe(); d && d->Lista)
        return d->Lista;
    for (TComponent *c = Owner(); c; c = c->Owner())
        if (auto *l = dynamic_cast<TF_Titulo_Receber_Novo *>(c))
            return l;
    return nullptr;
}

IMotorBoleto &TF_Titulo_Receber_Novo_Detalhe_Boleto::Motor()
{
    if (!FMotor) {
        const orlex::banking::TCriaMotorBoleto &cria = orlex::banking::MotorBoletoRegistrado();
        if (!cria)
            throw Exception(QStringLiteral("O motor de impressão de boletos não está disponível."));
        FMotor = cria();
    }
    return *FMotor;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(TObject *Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    F_Titulo_Receber_Novo_Detalhe_Boleto = this;
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (TF_Titulo_Receber_Novo_Detalhe *d = Detalhe())
        d->vMostrouTelaImpressaoBoleto = false;
}

TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::HojeServidor() const
{
    return std::floor(PegaDataServidor());
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo)
{
    SequencialTitulo = vSequencialTitulo;
    LimpaClausulaIn(10);
    InsereClausulaIn(10, vSequencialTitulo);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar)
{
    if (habilitar) {
        edtDataBase->SetText(QString());
        edtDataBase->SetColor(clBtnFace);
        edtDataBase->SetTabStop(false);
    } else {
        edtDataBase->SetDate(HojeServidor());
        edtDataBase->SetReadOnly(false);
        edtDataBase->SetColor(clWindow);
        edtDataBase->SetTabStop(true);
    }
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->SetEnabled(!habilitar);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilitar)
{
    habilitaOpcaoValorDocumento(!habilitar);
    edtDataBase->SetReadOnly(!habilitar);
    mmJustificativa->SetEnabled(habilitar);
    mmJustificativa->SetColor(habilitar ? clWindow : clBtnFace);
}

// The base date of an editable date starts at today; a locked value choice keeps its empty
// date. The e-mail button shows when the company sends boletos by e-mail.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(TObject *)
{
    if (rdgValorDocumento->Enabled() && !edtDataBase->ReadOnly())
        edtDataBase->SetDate(HojeServidor());
    mmJustificativa->SetText(QString());
    rdgValorDocumento->SetItemIndex(0);
    auto parametros = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO FROM ORLEX_FIN.PARAMETROS P"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    parametros->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(SequencialTitulo);
    parametros->Open();
    const bool envia = !parametros->IsEmpty() &&
                       parametros->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1;
    B_Envia->SetEnabled(envia);
    B_Envia->SetVisible(envia);
    int x = B_Visualiza->Left();
    for (TSpeedButton *b : {B_Visualiza, B_Imprime, B_Envia, B_Sair}) {
        if (!b->Visible())
            continue;
        b->SetLeft(x);
        x += b->Width();
    }
}

QString TF_Titulo_Receber_Novo_Detalhe_Boleto::TipoRemessaTitulo(double sequencialTitulo)
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT E.ID_CONVENIO_PLUGBOLETO, C.TIPO_REMESSA,"),
         QStringLiteral("       T.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA E"),
         QStringLiteral("    ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
         QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(sequencialTitulo);
    q->Open();
    if (q->IsEmpty())
        return QString();
    if (!q->FieldByName(QStringLiteral("ID_CONVENIO_PLUGBOLETO"))->IsNull())
        return QStringLiteral("PB");
    if (q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->IsNull())
        return QString();
    return q->FieldByName(QStringLiteral("TIPO_REMESSA"))->AsString().trimmed();
}

TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal() const
{
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT NVL(DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO) VENCIMENTO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(SequencialTitulo);
    q->Open();
    return q->IsEmpty() ? 0 : std::floor(q->FieldByName(QStringLiteral("VENCIMENTO"))->AsDateTime());
}

// A warning of the inputs: shown and the click ended silently, or in batch mode the click
// just stops.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::Recusa(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        Abort();
}

bool TF_Titulo_Receber_Novo_Detalhe_Boleto::ConfereEntradas(bool sempre,
                                                             const QString &avisoJustificativa)
{
    if (!sempre && edtDataBase->ReadOnly())
        return true;
    if (edtDataBase->IsEmpty() || edtDataBase->Date() <= 0) {
        Recusa(AvisoDataBase, mtWarning);
        return false;
    }
    // The memo's text as typed: spaces and line breaks count.
    if (mmJustificativa->Text().size() < 10) {
        Recusa(avisoJustificativa, mtWarning);
        return false;
    }
    return true;
}

// With the updated value, the base date may not fall before today for an overdue title, nor
// before the original due date for one not yet due.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = HojeServidor();
    const TDateTime vencimento = VencimentoOriginal();
    const TDateTime base = std::floor(edtDataBase->Date());
    if (vencimento < hoje) {
        if (base < hoje)
            throw Exception(QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    } else if (base < vencimento) {
        throw Exception(QStringLiteral("A Data Base não pode ser menor que a data de vencimento!"));
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(TObject *)
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = HojeServidor();
    const TDateTime vencimento = VencimentoOriginal();
    edtDataBase->SetDate(vencimento < hoje ? hoje : vencimento);
}

// "&Visualiza" and "&Imprime": the boleto issued through the route of the title's remittance
// type; a boleto already generated in this showing is only opened or printed again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(TObject *Sender)
{
    const bool lote = ImpressaoBoletoPelaTelaTituloReceber;
    const bool visualiza = Sender == B_Visualiza;
    IMotorBoleto &motor = Motor();
    motor.SetImpressaoBoletoPelaTelaTituloReceber(lote);
    if (lote)
        NovoBoletoGerado = false;
    if (!ConfereEntradas(false, AvisoJustificativa))
        return;
    if (TF_Titulo_Receber_Novo *lista = Lista()) {
        lista->ImprimeVisualiza = QStringLiteral("V");
        lista->ImpressaoBoletoDataBase = edtDataBase->IsEmpty() ? 0 : edtDataBase->Date();
        lista->ImpressaoBoletoJustificativa = mmJustificativa->Text();
        lista->ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    motor.SetImprimir(0);
    TF_Titulo_Receber_Novo_Detalhe *detalhe = Detalhe();
    try {
        ValidaDataBase();
        const QString tipo = TipoRemessaTitulo(SequencialTitulo);
        if (tipo == u"PM" || tipo == u"PA" || tipo == u"PB")
            throw Exception(RotaApi);
        if (NovoBoletoGerado) {
            motor.ImprimeBoletoGerado(SequencialTitulo, visualiza);
        } else {
            NovoBoletoGerado = motor.GerarBoleto(
                QStringLiteral("M"), visualiza ? QStringLiteral("V") : QStringLiteral("I"),
                rdgValorDocumento->ItemIndex(),
                edtDataBase->IsEmpty() ? 0 : std::floor(edtDataBase->Date()),
                mmJustificativa->Text(), true, true, false, false);
        }
        rdgValorDocumento->SetEnabled(false);
        if (lote) {
            if (detalhe)
                detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
            Close();
        }
    } catch (const EAbort &) {
        if (lote) {
            if (detalhe)
                detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
            Close();
        }
        throw;
    } catch (const Exception &e) {
        if (!lote) {
            MessageDlg(e.Message(), mtError, {mbOK}, 0);
            Abort();
        }
        if (detalhe)
            detalhe->vErroHomologacao = motor.DivergenciaHomologacao();
        RegistraInconsistencia(e.Message(), SequencialTitulo);
        Close();
    }
}

// "&Envia": the boleto generated in this showing e-mailed, else one generated first and then
// e-mailed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(TObject *)
{
    if (!B_Envia->Enabled())
        return;
    IMotorBoleto &motor = Motor();
    if (NovoBoletoGerado) {
        if (motor.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                       mtInformation, {mbOK}, 0);
        else
            MessageDlg(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email "
                                      "do destinatário para o tipo Financeiro está preenchido!"),
                       mtError, {mbOK}, 0);
        return;
    }
    const bool lote = ImpressaoBoletoPelaTelaTituloReceber;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    try {
        ConfereEntradas(true, AvisoJustificativaEnvio);
    } catch (...) {
        ImpressaoBoletoPelaTelaTituloReceber = lote;
        throw;
    }
    ImpressaoBoletoPelaTelaTituloReceber = lote;
    try {
        const QString tipo = TipoRemessaTitulo(SequencialTitulo);
        if (tipo == u"PM" || tipo == u"PA" || tipo == u"PB")
            throw Exception(RotaApi);
        NovoBoletoGerado = motor.GerarBoleto(
            QStringLiteral("M"), QStringLiteral("N"), rdgValorDocumento->ItemIndex(),
            std::floor(edtDataBase->Date()), mmJustificativa->Text(), true, true, false, false);
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        Abort();
    }
    if (!NovoBoletoGerado)
        return;
    rdgValorDocumento->SetEnabled(false);
    if (motor.GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"),
                   mtInformation, {mbOK}, 0);
    else
        MessageDlg(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."), mtError,
                   {mbOK}, 0);
}

bool TF_Titulo_Receber_Novo_Detalhe_Boleto::EmiteBoleto(TComponent *owner, double sequencialTitulo,
                                                        bool lote)
{
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(
        TF_Titulo_Receber_Novo_Detalhe_Boleto::Create(owner));
    dialogo->setSequencialTitulo(sequencialTitulo);
    dialogo->habilitaOpcaoValorDocumento(false);
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = lote;
    dialogo->ShowModal();
    return dialogo->getNovoBoletoGerado();
}
