#include "banking/boleto/blCob104.h"

#include <algorithm>

using namespace orlex::banking;

namespace {

QString EspecieDocumento104(TEspecieDocumento AEspecie)
{
    switch (AEspecie) {
    case edApoliceSeguro:
        return QStringLiteral("AP");
    case edCheque:
        return QStringLiteral("CH");
    case edDuplicataMercantil:
        return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao:
        return QStringLiteral("DMI");
    case edDuplicataRural:
        return QStringLiteral("DR");
    case edDuplicataServico:
        return QStringLiteral("DS");
    case edDuplicataServicoIndicacao:
        return QStringLiteral("DSI");
    case edFatura:
        return QStringLiteral("FAT");
    case edLetraCambio:
        return QStringLiteral("LC");
    case edMensalidadeEscolar:
        return QStringLiteral("ME");
    case edNotaCreditoComercial:
        return QStringLiteral("NCC");
    case edNotaCreditoExportacao:
        return QStringLiteral("NCE");
    case edNotaCreditoIndustrial:
        return QStringLiteral("NCI");
    case edNotaCreditoRural:
        return QStringLiteral("NCR");
    case edNotaDebito:
        return QStringLiteral("ND");
    case edNotaPromissoria:
        return QStringLiteral("NP");
    case edNotaPromissoriaRural:
        return QStringLiteral("NPR");
    case edNotaSeguro:
        return QStringLiteral("NS");
    case edParcelaConsorcio:
        return QStringLiteral("PC");
    case edRecibo:
        return QStringLiteral("RC");
    case edTriplicataMercantil:
        return QStringLiteral("TM");
    case edTriplicataServico:
        return QStringLiteral("TS");
    default:
        return QString();
    }
}

} // namespace

QString TblBanco104::GetNomeBanco()
{
    return QStringLiteral("Caixa Econ. Federal");
}

QString TblBanco104::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    return Modulo11(Digitos(ATitulo, cNossoNumero, 17), 9, false);
}

QString TblBanco104::GetCampoLivreCodigoBarra(TblTitulo *ATitulo)
{
    const QString nossoNumero = Digitos(ATitulo, cNossoNumero, 17);
    // The nosso número is spread over the field as its digits 3-5, 1, 6-8, 2 and 9-17.
    const QString inicio =
        (ATitulo->Cedente()->Cedente7posicoes()
             ? Digitos(ATitulo, cCodigoCedente, 7)
             : Digitos(ATitulo, cCodigoCedente, 6) + Digitos(ATitulo, cDigitoCodigoCedente, 1)) +
        nossoNumero.mid(2, 3) + nossoNumero.mid(0, 1) + nossoNumero.mid(5, 3) +
        nossoNumero.mid(1, 1) + nossoNumero.mid(8, 9);
    return inicio + Modulo11(inicio, 9, false);
}

void TblBanco104::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    AAgenciaCodigoCedente =
        Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
        (ATitulo->Cedente()->Cedente7posicoes() ? Campo(ATitulo, cCodigoCedente, 7)
                                                : Campo(ATitulo, cCodigoCedente, 6)) +
        QStringLiteral("-") + Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cNossoNumero, 17) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = FormatarCampo(Valor(ATitulo, cCarteira), 2, true, u' ');
    AEspecieDocumento = EspecieDocumento104(ATitulo->EspecieDocumento());
    AUsoBanco = UsoBancoAparado(ATitulo);
}

bool TblBanco104::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}

bool TblBanco104::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    // The CNAB files of this bank are written and read by the CNAB unit of the library.
    return false;
}
