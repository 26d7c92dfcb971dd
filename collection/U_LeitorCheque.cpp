/*
 * Connects a serial cheque reader to a screen and splits the code it reads into cheque fields.
 * Configura loads the workstation's row, resets the port to its defaults, lays the row over them
 * and opens the port. Framed packets then reach the screen unparsed through OnLeitura, and
 * LeCodigoCheque is the separate step that checks and cuts them. A screen should set its light
 * before Configura, to see the opening, and call Solta before its controls are destroyed.
 */
#include "collection/U_LeitorCheque.h"

#include "collection/CodigoCMC7.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/device/CPortSetup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

TLeituraCheque LeCodigoCheque(const QString &APacote)
{
    const QString codigo = LimpaCMC7(APacote);
    if (!CodigoCMC7Valido(codigo))
        throw Exception(QStringLiteral("Erro na leitura do cheque!"));
    TLeituraCheque leitura;
    leitura.Codigo = codigo;
    // Offsets count from 0. For the code 012345678901234567890123456789 the bank is 012, the
    // agency 3456, the cheque number 123456 and the account 345678. The digits at offsets 7-10,
    // 17-22 and 29 remain available in Codigo alone.
    leitura.Banco = codigo.mid(0, 3);
    leitura.Agencia = codigo.mid(3, 4);
    leitura.NumeroCheque = codigo.mid(11, 6);
    leitura.Conta = codigo.mid(23, 6);
    return leitura;
}

bool UtilizaLeitorCheque()
{
    // A missing setting counts as off. The comparison is numeric, so the text "1" and the number 1
    // both switch the reader on.
    const QVariant valor = PegaConfiguracao(QStringLiteral("UTILIZA_LEITOR_CHEQUE"));
    return !valor.isNull() && valor.toDouble() == 1;
}

TParametrosLeitor LeParametrosLeitor()
{
    // 6018
    TQuery query;
    query.SetDatabaseName(QStringLiteral("Data_Base"));
    query.SQL()->Add(QStringLiteral("SELECT TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR,"));
    query.SQL()->Add(
        QStringLiteral("       BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR,"));
    query.SQL()->Add(QStringLiteral("       CONTROLE_FLUXO_LEITOR"));
    query.SQL()->Add(QStringLiteral("  FROM ORLEX_PCP.PARAMETRO_BALANCA"));
    query.SQL()->Add(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    query.SQL()->Add(QStringLiteral("   AND ESTACAO = :ESTACAO"));
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
    query.ParamByName(QStringLiteral("ESTACAO"))->SetValue(PegaNomeEstacao().toUpper());
    query.Open();
    TParametrosLeitor p;
    // Without a row the result keeps Existe false, which Configura uses to leave the port
    // unopened.
    if (query.IsEmpty())
        return p;
    auto campo = [&](const char *nome) { return query.FieldByName(QLatin1String(nome)); };
    p.Existe = true;
    p.TipoLeitor = campo("TIPO_LEITOR")->AsString();
    p.Porta = campo("PORTA_LEITOR")->AsString();
    // Speed, data bits and stop bits stay variants so that AplicaParametrosLeitor can tell a null
    // column from a zero.
    p.Velocidade = campo("BITS_SEGUNDOS_LEITOR")->AsVariant();
    p.BitsDados = campo("BITS_DADOS_LEITOR")->AsVariant();
    p.BitsParada = campo("BITS_PARADA_LEITOR")->AsVariant();
    p.Paridade = campo("PARIDADE_LEITOR")->AsString();
    p.ControleFluxo = campo("CONTROLE_FLUXO_LEITOR")->AsString();
    return p;
}

void PortaPadraoLeitor(TComPort *APorta)
{
    APorta->SetPort(QStringLiteral("COM2"));
    APorta->SetBaudRate(TBaudRate::br2400);
    APorta->SetDataBits(TDataBits::dbSeven);
    APorta->SetParity(TParityBits::prNone);
    APorta->SetStopBits(TStopBits::sbOneStopBit);
    APorta->SetFlowControl(TFlowControl::fcNone);
    APorta->SetDTR(false);
    APorta->SetRTS(false);
}

// Speed, data bits and flow control that are null or not recognised leave the port as it was, so
// PortaPadraoLeitor must run first. After those defaults, a stored speed of 9600 is applied, while
// 300 matches nothing in the list and leaves 2400.
void AplicaParametrosLeitor(TComPort *APorta, const TParametrosLeitor &AParametros)
{
    APorta->SetPort(AParametros.Porta);
    if (!AParametros.Velocidade.isNull()) {
        const double velocidade = AParametros.Velocidade.toDouble();
        for (TBaudRate b : {TBaudRate::br2400, TBaudRate::br4800, TBaudRate::br9600,
                            TBaudRate::br14400, TBaudRate::br19200, TBaudRate::br38400})
            if (velocidade == double(int(b)))
                APorta->SetBaudRate(b);
    }
    if (!AParametros.BitsDados.isNull()) {
        const double bits = AParametros.BitsDados.toDouble();
        for (TDataBits b :
             {TDataBits::dbFive, TDataBits::dbSix, TDataBits::dbSeven, TDataBits::dbEight})
            if (bits == double(int(b)))
                APorta->SetDataBits(b);
    }
    // A null is read as 0 and so ends in the last case, two stop bits. The test against 1.5 can be
    // exact because a double holds that value exactly.
    const double parada = AParametros.BitsParada.isNull() ? 0 : AParametros.BitsParada.toDouble();
    APorta->SetStopBits(parada == 1     ? TStopBits::sbOneStopBit
                        : parada == 1.5 ? TStopBits::sbOne5StopBits
                                        : TStopBits::sbTwoStopBits);
    const QString &paridade = AParametros.Paridade;
    APorta->SetParity(paridade == QLatin1String("Nenhum")   ? TParityBits::prNone
                      : paridade == QLatin1String("Par")    ? TParityBits::prEven
                      : paridade == QStringLiteral("Ímpar") ? TParityBits::prOdd
                      : paridade == QLatin1String("Marca")  ? TParityBits::prMark
                                                            : TParityBits::prSpace);
    const QString &fluxo = AParametros.ControleFluxo;
    if (fluxo == QLatin1String("Nenhum"))
        APorta->SetFlowControl(TFlowControl::fcNone);
    else if (fluxo == QLatin1String("Hardware"))
        APorta->SetFlowControl(TFlowControl::fcHardware);
    else if (fluxo == QLatin1String("Software"))
        APorta->SetFlowControl(TFlowControl::fcSoftware);
}

void MostraErroLeitor()
{
    MessageDlg(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\n"
                              "Verifique as suas configurações no cadastro de parâmetros ou no "
                              "botão \"Leitor\" desta Tela!"),
               mtError, {mbOK}, 0);
}

TLeitorCheque::TLeitorCheque(TComponent *AOwner)
    : TComponent(AOwner), FPorta(new TComPort(this)), FPacote(new TComDataPacket(this))
{
    PortaPadraoLeitor(FPorta);
    FPacote->SetComPort(FPorta);
    // The framing is the device's; a port opened from the settings dialog alone frames too.
    FPacote->SetStartString(QStringLiteral("\x02<"));
    FPacote->SetStopString(QStringLiteral(":\x03"));
    // OnLeitura is looked up when a packet arrives, so a screen may set it after construction, and
    // Solta can clear it.
    FPacote->OnPacket = [this](TObject *, const QString &pacote) {
        if (OnLeitura)
            OnLeitura(pacote);
    };
}

void TLeitorCheque::Configura(bool AFecharAntes)
{
    try {
        if (AFecharAntes && FPorta->Connected())
            FPorta->Close();
        const TParametrosLeitor parametros = LeParametrosLeitor();
        // Recorded before the early return, so TipoLeitor also reports a kind that this class does
        // not open.
        FTipoLeitor = parametros.Existe ? parametros.TipoLeitor : QString();
        if (!parametros.Existe || parametros.TipoLeitor != QLatin1String("S"))
            return;
        // Needed when AFecharAntes is false: the settings are changed on a closed port, and Open
        // follows.
        if (FPorta->Connected())
            FPorta->Close();
        // Back to the defaults first, or a value from the previous row would survive where the new
        // row has a null.
        PortaPadraoLeitor(FPorta);
        AplicaParametrosLeitor(FPorta, parametros);
        FPacote->SetStartString(QStringLiteral("\x02<"));
        FPacote->SetStopString(QStringLiteral(":\x03"));
        FPorta->Open();
    } catch (const std::exception &) {
        MostraErroLeitor();
    }
}

void TLeitorCheque::Fecha()
{
    FPorta->Close();
}

// The handlers keep the panel's pointer, so Solta must run before the panel is destroyed. The
// light is not painted here; it changes at the next opening or closing.
void TLeitorCheque::MostraEstadoEm(TPanel *ALuz)
{
    FPorta->OnAfterOpen = [ALuz](TObject *) {
        ALuz->SetColor(clLime);
        ALuz->SetHint(QStringLiteral("Leitor Ativado"));
    };
    FPorta->OnAfterClose = [ALuz](TObject *) {
        ALuz->SetColor(clRed);
        ALuz->SetHint(QStringLiteral("Leitor Desativado"));
    };
}

void TLeitorCheque::Solta()
{
    // Handlers go before the closing, otherwise OnAfterClose would still paint the screen's panel.
    FPorta->OnAfterOpen = nullptr;
    FPorta->OnAfterClose = nullptr;
    OnLeitura = nullptr;
    Fecha();
}

void TLeitorCheque::MostraConfiguracao()
{
    try {
        if (FPorta->Connected())
            FPorta->Close();
        ShowSetupDialog(FPorta);
        // The dialog's outcome is not examined: the port is opened after it in either case, unless
        // it is already open by then.
        if (!FPorta->Connected())
            FPorta->Open();
    } catch (const std::exception &) {
        // A port that will not open stays closed: the reader's light shows it off.
    }
}
