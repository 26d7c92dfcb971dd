/*
 * Builds the boleto data of bank 104 and writes and reads its CNAB files of 240 and 400 characters
 * a line. Writing passes the title list through record builders, which place values by position
 * counted from 1, into a list of lines. Reading walks the lines in order and gathers titles that
 * reach the collection only after the trailer check. In CNAB 240 a title takes two lines, segments
 * P and Q going out and T and U coming back; in CNAB 400 it takes one. The written CNAB 240 header
 * is also one of the two forms the reader tells apart.
 */
#include "banking/boleto/blCob104.h"

#include "banking/boleto/blCnab.h"

#include <algorithm>
#include <cmath>

using namespace orlex::banking;

namespace {

// Gives the abbreviation printed on the slip; a kind without one gives a null string, so the
// slip's field stays empty. The CNAB 240 file uses numbers instead, from CodigoEspecie240, so a
// new kind has to be entered in both.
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
    // The digit covers all 17 digits, modality included, even though the remittance files leave
    // the modality out of their nosso número field.
    return Modulo11(Digitos(ATitulo, cNossoNumero, 17), 9, false);
}

void TblBanco104::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    // The beneficiary code of 7 digits, or of 6 and its digit.
    const bool sete = ATitulo->Cedente()->Cedente7posicoes();
    const TDigitos codigo = Digitos(ATitulo, cCodigoCedente, sete ? 7 : 6);
    // With a 7-digit code the digit is empty, so code and digit take 7 places in either case and
    // the parts behind them do not shift.
    const TDigitos digito = sete ? TDigitos() : Digitos(ATitulo, cDigitoCodigoCedente, 1);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 17);
    // The view does not own its text, so nossoNumero must live until inicio is built. The offsets
    // below count from 0: 14123456789012345 is spread as 123, 1, 456, 4 and 789012345.
    const QStringView n = nossoNumero.View();
    // The nosso número is spread over the field as its digits 3-5, 1, 6-8, 2 and 9-17.
    const TDigitos inicio(codigo + digito + n.mid(2, 3) + n.mid(0, 1) + n.mid(5, 3) + n.mid(1, 1) +
                          n.mid(8, 9));
    // 7 + 17 gives 24 digits, and the check digit over all of them is the 25th. It is separate
    // from the digit of the nosso número, which does not enter the field.
    ACampo = inicio + Modulo11(inicio, 9, false);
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
    // A carteira shorter than two characters is filled with blanks here, whereas the CNAB 400
    // record fills it with zeros.
    ACarteira = FormatarCampo(Valor(ATitulo, cCarteira), 2, true, u' ');
    AEspecieDocumento = EspecieDocumento104(ATitulo->EspecieDocumento());
    AUsoBanco = UsoBancoAparado(ATitulo);
}

// ---------------------------------------------------------------------------------------------
// CNAB files

namespace {

using orlex::banking::cnab::EntregaTitulos;
using orlex::banking::cnab::ExigeTamanho;
using orlex::banking::cnab::ExigeTrailer;
using orlex::banking::cnab::RecusaLinha;
using orlex::banking::cnab::TDataAnterior;
using orlex::banking::cnab::TRegistroRemessa;
using orlex::banking::cnab::TRegistroRetorno;

const QLatin1String Codigo104("104");

QString NomeBanco()
{
    return QStringLiteral("Caixa Econ. Federal");
}

// Ends the reading in both layouts when the header names another bank; being noreturn, it lets the
// callers go on without an else.
[[noreturn]] void RecusaOutroBanco()
{
    throw Exception(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2")
                        .arg(Codigo104, NomeBanco()));
}

// The bank is taken from the account of the title's own beneficiary, and its code is brought to
// three characters before the comparison, so a code such as 4 is compared in its zero-filled form.
bool DoBanco(const TblTitulo *ATitulo)
{
    return FormatarCampo(ATitulo->Cedente()->ContaBancaria()->Banco()->Codigo(), 3, false, u'0') ==
           Codigo104;
}

// The movement code of segments P and Q; empty for an occurrence the layout does not have.
QString CodigoMovimento(TTipoOcorrencia ATipo)
{
    // The empty result is a signal: GerarRemessaCNAB240 turns it into an exception, so an
    // occurrence added to the enumeration is refused until it gets a code here.
    switch (ATipo) {
    case toRemessaRegistrar:
        return QStringLiteral("01");
    case toRemessaBaixar:
        return QStringLiteral("02");
    case toRemessaConcederAbatimento:
        return QStringLiteral("04");
    case toRemessaCancelarAbatimento:
        return QStringLiteral("05");
    case toRemessaAlterarVencimento:
        return QStringLiteral("06");
    case toRemessaConcederDesconto:
        return QStringLiteral("07");
    case toRemessaCancelarDesconto:
        return QStringLiteral("08");
    case toRemessaProtestar:
        return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto:
        return QStringLiteral("10");
    // Two occurrences share code 31, so the code alone does not tell which of them the title had.
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado:
        return QStringLiteral("31");
    default:
        return QString();
    }
}

// Gives both characters of positions 61-62 of segment P at once; a value outside the three named
// ones is sent as 52 and not refused.
QLatin1String CodigoEmissao(TEmissaoBoleto AEmissao)
{
    switch (AEmissao) {
    case ebBancoEmite:
        return QLatin1String("11");
    case ebClienteEmite:
        return QLatin1String("22");
    case ebBancoReemite:
        return QLatin1String("41");
    default:
        return QLatin1String("52");
    }
}

// Searches the table for the number of the kind and writes it in two digits, so
// edDuplicataMercantil gives 02. A kind absent from the table is sent as 99 and raises no error,
// unlike an unknown occurrence.
QString CodigoEspecie240(TEspecieDocumento AEspecie)
{
    static const std::pair<TEspecieDocumento, int> codigos[] = {{edCheque, 1},
                                                                {edDuplicataMercantil, 2},
                                                                {edDuplicataMercantialIndicacao, 3},
                                                                {edDuplicataServico, 4},
                                                                {edDuplicataServicoIndicacao, 5},
                                                                {edDuplicataRural, 6},
                                                                {edLetraCambio, 7},
                                                                {edNotaCreditoComercial, 8},
                                                                {edNotaCreditoExportacao, 9},
                                                                {edNotaCreditoIndustrial, 10},
                                                                {edNotaCreditoRural, 11},
                                                                {edNotaPromissoria, 12},
                                                                {edNotaPromissoriaRural, 13},
                                                                {edTriplicataMercantil, 14},
                                                                {edTriplicataServico, 15},
                                                                {edNotaSeguro, 16},
                                                                {edRecibo, 17},
                                                                {edFatura, 18},
                                                                {edNotaDebito, 19},
                                                                {edApoliceSeguro, 20},
                                                                {edMensalidadeEscolar, 21},
                                                                {edParcelaConsorcio, 22}};
    for (const auto &[especie, codigo] : codigos)
        if (especie == AEspecie)
            return QString::asprintf("%02d", codigo);
    return QStringLiteral("99");
}

// Translates the occurrence at positions 16-17 of segment T. Several codes may fall on one result,
// as 6 and 17 do for a settled title, and an unlisted code becomes toRetornoOutrasOcorrencias, so
// a code new to the table does not stop the reading.
TTipoOcorrencia OcorrenciaRetorno240(int ACodigo)
{
    switch (ACodigo) {
    case 2:
        return toRetornoRegistroConfirmado;
    case 3:
    case 30:
        return toRetornoRegistroRecusado;
    case 6:
    case 17:
        return toRetornoLiquidado;
    case 9:
        return toRetornoBaixado;
    case 12:
        return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13:
        return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14:
        return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19:
        return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
        return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
        return toRetornoEncaminhadoACartorio;
    case 24:
        return toRetornoRetiradoDeCartorio;
    case 25:
        return toRetornoProtestado;
    case 26:
        return toRetornoComandoRecusado;
    case 27:
        return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28:
        return toRetornoDebitoTarifas;
    case 36:
        return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37:
        return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43:
        return toRetornoProtestoOuSustacaoEstornado;
    case 44:
        return toRetornoBaixaOuLiquidacaoEstornada;
    case 45:
        return toRetornoDadosAlterados;
    default:
        return toRetornoOutrasOcorrencias;
    }
}

// Translates positions 109-110 of the CNAB 400 detail. The numbers differ from those of CNAB 240
// and the tables cannot be merged: 2 is a confirmed registration there and a write-off here, 26 a
// refused command there and a title sent to the notary here.
TTipoOcorrencia OcorrenciaRetorno400(int ACodigo)
{
    switch (ACodigo) {
    case 1:
        return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24:
        return toRetornoBaixado;
    case 3:
        return toRetornoAbatimentoConcedido;
    case 4:
        return toRetornoAbatimentoCancelado;
    case 5:
        return toRetornoVencimentoAlterado;
    case 20:
        return toRetornoTituloEmSer;
    case 21:
    case 22:
        return toRetornoLiquidado;
    case 25:
        return toRetornoProtestado;
    case 26:
        return toRetornoEncaminhadoACartorio;
    case 27:
        return toRetornoProtestoSustado;
    case 28:
    case 29:
        return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32:
        return toRetornoDebitoTarifas;
    case 33:
        return toRetornoBaixaOuLiquidacaoEstornada;
    case 99:
        return toRetornoRegistroRecusado;
    default:
        // The cases above are matched first, so this range takes codes 6 to 12 with no label of
        // their own; 30 joins them below.
        if (ACodigo >= 6 && ACodigo <= 12)
            return toRetornoDadosAlterados;
        if (ACodigo == 30)
            return toRetornoDadosAlterados;
        return toRetornoOutrasOcorrencias;
    }
}

// The agency/account digit: Modulo11 (base 9) of the agency in 5 digits and the account in 12.
QString DigitoAgenciaConta(const TblContaBancaria *AConta)
{
    // The record serves as a scratch buffer of 17 positions, not as a line of the file. Agency
    // 1234 and account 567 give 01234000000000567, and the digit is taken over that text, filling
    // zeros included.
    TRegistroRemessa digitos(17, 0);
    digitos.Numerico(1, 5, AConta->CodigoAgencia(), "CodigoAgencia");
    digitos.Numerico(6, 12, AConta->NumeroConta(), "NumeroConta");
    return Modulo11(digitos.Texto(), 9, false);
}

// The nosso número as these layouts carry it: the library keeps the bank's nosso número of 17
// digits (modality and 15 digits of sequence), of which the layouts hold the end of the
// sequence; so the modality is left out and only digits of the sequence count against the
// field's width (a cut sequence would be another title).
QString NossoNumeroRemessa(const TblTitulo *ATitulo)
{
    const QString nossoNumero = ATitulo->NossoNumero().trimmed();
    // A nosso número of 14000000000000123 becomes 000000000000123. Any length other than 17 passes
    // whole, so a number stored without its modality loses nothing.
    return nossoNumero.size() == 17 ? nossoNumero.right(15) : nossoNumero;
}

// Joins the three parts with single blanks. The blanks stay even where a part is empty, so an
// address without complement ends in one.
QString Endereco(const TblPessoa *APessoa)
{
    const TblEndereco *endereco = APessoa->Endereco();
    return endereco->Rua() + u' ' + endereco->Numero() + u' ' + endereco->Complemento();
}

// The beneficiary's fields shared by the file header and the lot header of CNAB 240, from
// APosicao (the inscription code) on; the lot header holds the tax number in 15 digits.
void Beneficiario240(TRegistroRemessa &ARegistro, int APosicao, int ALarguraInscricao,
                     const TblTitulo *ATitulo)
{
    const TblCedente *cedente = ATitulo->Cedente();
    const TblContaBancaria *conta = cedente->ContaBancaria();
    int p = APosicao;
    // QLatin1String only points at the bytes of toLatin1(), which live until the end of this
    // statement; storing the view in a variable first would leave it dangling. The same holds for
    // the other literals built this way.
    ARegistro.Literal(p, QLatin1String(orlex::banking::cnab::CodigoInscricao(
                                           cedente->TipoInscricao(), "1", "2", "3")
                                           .toLatin1()));
    ARegistro.Numerico(p + 1, ALarguraInscricao, cedente->NumeroCPFCGC(), "NumeroCPFCGC");
    // From here on the places depend on the width of the tax number. With 18 and 14 the
    // beneficiary code starts at 33, the agency at 53, the account at 59 and the name at 73; with
    // a width of 15 each starts one place later.
    p += 1 + ALarguraInscricao;
    ARegistro.Numerico(p, 16, cedente->CodigoCedente(), "CodigoCedente");
    // The four places after the code are skipped on purpose and stay blank: LerRetornoCNAB240
    // tests 49-52 of the file header to recognise this layout.
    p += 16 + 4;
    ARegistro.Numerico(p, 5, conta->CodigoAgencia(), "CodigoAgencia");
    ARegistro.Numerico(p + 5, 1, conta->DigitoAgencia(), "DigitoAgencia");
    ARegistro.Numerico(p + 6, 12, conta->NumeroConta(), "NumeroConta");
    ARegistro.Numerico(p + 18, 1, conta->DigitoConta(), "DigitoConta");
    ARegistro.Literal(p + 19, QLatin1String(DigitoAgenciaConta(conta).toLatin1()));
    ARegistro.Alfanumerico(p + 20, 30, cedente->Nome());
}

QString CabecalhoArquivo240(const TblCobranca *ACobranca)
{
    TRegistroRemessa r(240, 1);
    r.Literal(1, QLatin1String("10400000"));
    Beneficiario240(r, 18, 14, ACobranca->Titulos()->GetItem(0));
    r.Alfanumerico(103, 30, QStringLiteral("CAIXA ECONOMICA FEDERAL"));
    // Position 143 tells the direction: 1 marks a remittance, while the reader accepts nothing but
    // 2 there.
    r.Literal(143, QLatin1String("1"));
    r.Data(144, 8, ACobranca->DataArquivo(), "DataArquivo");
    r.Hora(152, ACobranca->DataArquivo());
    r.Inteiro(158, 6, ACobranca->NumeroArquivo(), "NumeroArquivo");
    r.Literal(164, QLatin1String("030"));
    r.Zeros(167, 5);
    // The marker is written for a test movement only; otherwise 192-211 are left as the record
    // starts.
    if (ACobranca->TipoMovimento() == tmRemessaTeste)
        r.Alfanumerico(192, 20, QStringLiteral("REMESSA-TESTE"));
    return r.Texto();
}

QString CabecalhoLote240(const TblCobranca *ACobranca)
{
    TRegistroRemessa r(240, 2);
    r.Literal(1, QLatin1String("10400011R0100020"));
    Beneficiario240(r, 18, 15, ACobranca->Titulos()->GetItem(0));
    r.Inteiro(184, 8, ACobranca->NumeroArquivo(), "NumeroArquivo");
    r.Data(192, 8, ACobranca->DataArquivo(), "DataArquivo");
    return r.Texto();
}

// Whole days from the due date to a later date, for the protest and write-off terms.
int DiasAposVencimento(const TblTitulo *ATitulo, TDateTime AData)
{
    // A TDateTime counts days with the time as the fraction, so both sides are cut to whole days
    // before subtracting. A due date on the 10th and a term date on the 15th at 18:00 give 5; two
    // times on the same day give 0, which the callers treat as no term.
    return int(std::floor(AData) - std::floor(ATitulo->DataVencimento()));
}

// Writes the first of the two lines of a title: account, nosso número, dates, amounts and terms.
// AIndice counts titles from 0 and gives the number within the lot, while ARegistro is the line's
// number in the file; with two header lines ahead, the two numbers are not interchangeable.
QString SegmentoP(const TblTitulo *ATitulo, int AIndice, int ARegistro, const QString &AMovimento)
{
    const TblContaBancaria *conta = ATitulo->Cedente()->ContaBancaria();
    TRegistroRemessa r(240, ARegistro, ATitulo);
    r.Literal(1, QLatin1String("10400013"));
    // Each title uses two numbers in the lot: the first title has 1 for P and 2 for Q, the second
    // 3 and 4. SegmentoQ adds 2 to the same product and has to stay in step.
    r.Inteiro(9, 5, 2 * AIndice + 1, "NumeroRegistro");
    r.Literal(14, QLatin1String("P"));
    r.Literal(16, QLatin1String(AMovimento.toLatin1()));
    r.Numerico(18, 5, conta->CodigoAgencia(), "CodigoAgencia");
    r.Numerico(23, 1, conta->DigitoAgencia(), "DigitoAgencia");
    r.Numerico(24, 12, conta->NumeroConta(), "NumeroConta");
    r.Numerico(36, 1, conta->DigitoConta(), "DigitoConta");
    r.Literal(37, QLatin1String(DigitoAgenciaConta(conta).toLatin1()));
    r.Numerico(47, 11, NossoNumeroRemessa(ATitulo), "NossoNumero");
    r.Literal(58, QLatin1String("111"));
    r.Literal(61, CodigoEmissao(ATitulo->EmissaoBoleto()));
    // The title's own number goes out twice, here in 11 places filled with zeros and again at 196
    // in 25 places as text.
    r.Formatado(63, 11, ATitulo->SeuNumero(), false, u'0');
    r.Data(78, 8, ATitulo->DataVencimento(), "DataVencimento");
    r.Valor(86, 15, ATitulo->ValorDocumento(), "ValorDocumento");
    r.Zeros(101, 5);
    r.Literal(107, QLatin1String(CodigoEspecie240(ATitulo->EspecieDocumento()).toLatin1()));
    r.Literal(109, QLatin1String(ATitulo->AceiteDocumento() == adSim ? "A" : "N"));
    r.Data(110, 8, ATitulo->DataDocumento(), "DataDocumento");
    // An amount above zero sends code 1 with date and value. Otherwise code 4 goes with 23 zeros,
    // which cover the 8 places of the date and the 15 of the value, so 119-141 are filled in both
    // branches.
    if (ATitulo->ValorMoraJuros() > Currency()) {
        r.Literal(118, QLatin1String("1"));
        r.DataOuZeros(119, 8, ATitulo->DataMoraJuros(), "DataMoraJuros");
        r.Valor(127, 15, ATitulo->ValorMoraJuros(), "ValorMoraJuros");
    } else {
        r.Literal(118, QLatin1String("4"));
        r.Zeros(119, 23);
    }
    // Works as the interest block does, except that the code for no discount is 0; the 23 zeros
    // cover 143-165.
    if (ATitulo->ValorDesconto() > Currency()) {
        r.Literal(142, QLatin1String("1"));
        r.DataOuZeros(143, 8, ATitulo->DataDesconto(), "DataDesconto");
        r.Valor(151, 15, ATitulo->ValorDesconto(), "ValorDesconto");
    } else {
        r.Literal(142, QLatin1String("0"));
        r.Zeros(143, 23);
    }
    r.Valor(166, 15, ATitulo->ValorIOF(), "ValorIOF");
    r.Valor(181, 15, ATitulo->ValorAbatimento(), "ValorAbatimento");
    r.Alfanumerico(196, 25, ATitulo->SeuNumero());
    // A protest or write-off date after the due date gives its term in days; a term that does
    // not fit its field is refused rather than cut (120 days are no 20).
    if (ATitulo->DataProtesto() != 0 && ATitulo->DataVencimento() < ATitulo->DataProtesto() &&
        DiasAposVencimento(ATitulo, ATitulo->DataProtesto()) > 0) {
        r.Literal(221, QLatin1String("1"));
        // The field has two digits, so 99 days is the longest protest term that fits. A protest
        // date later on the due day itself passes the date comparison but gives 0 days, and the
        // test above sends it to the else branch.
        r.Inteiro(222, 2, DiasAposVencimento(ATitulo, ATitulo->DataProtesto()), "DataProtesto");
    } else {
        r.Literal(221, QLatin1String("3"));
        r.Zeros(222, 2);
    }
    // The write-off term follows the same rule in three digits, so 120 days fit here although they
    // do not fit as a protest term. Without a term the code is 2, not the 3 used for protest.
    if (ATitulo->DataBaixa() != 0 && ATitulo->DataVencimento() < ATitulo->DataBaixa() &&
        DiasAposVencimento(ATitulo, ATitulo->DataBaixa()) > 0) {
        r.Literal(224, QLatin1String("1"));
        r.Inteiro(225, 3, DiasAposVencimento(ATitulo, ATitulo->DataBaixa()), "DataBaixa");
    } else {
        r.Literal(224, QLatin1String("2"));
        r.Zeros(225, 3);
    }
    r.Literal(228, QLatin1String("09"));
    return r.Texto();
}

// Writes the payer's line, which belongs directly after the title's segment P and carries the same
// movement code. The two lines share no key of the title; their order and consecutive numbers are
// what ties them together.
QString SegmentoQ(const TblTitulo *ATitulo, int AIndice, int ARegistro, const QString &AMovimento)
{
    const TblPessoa *sacado = ATitulo->Sacado();
    TRegistroRemessa r(240, ARegistro, ATitulo);
    r.Literal(1, QLatin1String("10400013"));
    r.Inteiro(9, 5, 2 * AIndice + 2, "NumeroRegistro");
    r.Literal(14, QLatin1String("Q"));
    r.Literal(16, QLatin1String(AMovimento.toLatin1()));
    // The third inscription code is 9 for a payer, whereas the beneficiary's in the headers is 3.
    r.Literal(18, QLatin1String(
                      orlex::banking::cnab::CodigoInscricao(sacado->TipoInscricao(), "1", "2", "9")
                          .toLatin1()));
    r.Numerico(19, 15, sacado->NumeroCPFCGC(), "NumeroCPFCGC");
    r.Alfanumerico(34, 40, sacado->Nome());
    r.Alfanumerico(74, 40, Endereco(sacado));
    r.Alfanumerico(114, 15, sacado->Endereco()->Bairro());
    r.Formatado(129, 8, sacado->Endereco()->CEP(), true, u'0');
    r.Alfanumerico(137, 15, sacado->Endereco()->Cidade());
    r.Formatado(152, 2, sacado->Endereco()->Estado(), false, u' ');
    r.Literal(154, QLatin1String("0"));
    r.Zeros(155, 15);
    return r.Texto();
}

// CNAB 400 writes the inscription type in two digits, for beneficiary and payer alike; the CNAB
// 240 records use one digit and pass their own codes.
QString CodigoInscricao400(TTipoInscricao ATipo)
{
    return orlex::banking::cnab::CodigoInscricao(ATipo, "01", "02", "03");
}

} // namespace

// Chooses the writer by the layout set in the collection. Another layout returns false and leaves
// Remessa untouched, while invalid data inside a writer raises an exception, so a caller has to
// handle both outcomes.
bool TblBanco104::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    switch (ACobranca->LayoutArquivo()) {
    case laCNAB240:
        return GerarRemessaCNAB240(ACobranca, Remessa);
    case laCNAB400:
        return GerarRemessaCNAB400(ACobranca, Remessa);
    default:
        return false;
    }
}

// Writes file header, lot header, segments P and Q for each title, lot trailer and file trailer,
// in that order. Remessa is cleared first and filled as the titles are checked, so after an
// exception it holds the lines made so far and should be used only when true is returned.
bool TblBanco104::GerarRemessaCNAB240(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    Remessa->Clear();
    const TblTituloList *titulos = ACobranca->Titulos();
    if (titulos->Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar remessa"));
    auto recusaBanco = [](const TblTitulo *ATitulo) {
        throw Exception(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                            .arg(ATitulo->NossoNumero(), Codigo104, NomeBanco()));
    };
    // The first title is checked before the loop because both headers take the beneficiary from
    // it; otherwise a header could be built from another bank's account.
    if (!DoBanco(titulos->GetItem(0)))
        recusaBanco(titulos->GetItem(0));
    Remessa->Add(CabecalhoArquivo240(ACobranca));
    Remessa->Add(CabecalhoLote240(ACobranca));
    for (int i = 0; i < titulos->Count(); ++i) {
        const TblTitulo *titulo = titulos->GetItem(i);
        if (!DoBanco(titulo))
            recusaBanco(titulo);
        const QString movimento = CodigoMovimento(titulo->TipoOcorrencia());
        if (movimento.isEmpty())
            throw Exception(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / "
                                           "Seu número: %2")
                                .arg(titulo->NossoNumero(), titulo->SeuNumero()));
        Remessa->Add(SegmentoP(titulo, i, Remessa->Count() + 1, movimento));
        Remessa->Add(SegmentoQ(titulo, i, Remessa->Count() + 1, movimento));
    }
    TRegistroRemessa lote(240, Remessa->Count() + 1);
    lote.Literal(1, QLatin1String("10400015"));
    // The count is right without adding one: the list also holds the file header, which is not
    // part of the lot, and lacks this trailer, which is. With three titles the list has 8 lines,
    // and the lot has its header, 6 segments and its trailer, also 8.
    lote.Inteiro(18, 6, Remessa->Count(), "QuantidadeRegistros");
    lote.Zeros(24, 23);
    lote.Zeros(70, 23);
    Remessa->Add(lote.Texto());
    TRegistroRemessa arquivo(240, Remessa->Count() + 1);
    arquivo.Literal(1, QLatin1String("10499999"));
    arquivo.Literal(18, QLatin1String("000001"));
    // The whole file is counted here, so this trailer is added to the lines already in the list,
    // the lot trailer among them: three titles give 9 + 1 = 10. Adding the lot trailer later would
    // make both totals wrong.
    arquivo.Inteiro(24, 6, Remessa->Count() + 1, "QuantidadeRegistros");
    Remessa->Add(arquivo.Texto());
    return true;
}

// Writes a header, one detail line per title and a trailer. The header takes beneficiary, account
// and bank from the first title before any bank has been checked; the loop then checks each title,
// the first included, so another bank's code cannot end in a successful return.
bool TblBanco104::GerarRemessaCNAB400(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    Remessa->Clear();
    const TblTituloList *titulos = ACobranca->Titulos();
    if (titulos->Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar remessa"));
    const TblCedente *primeiro = titulos->GetItem(0)->Cedente();
    TRegistroRemessa h(400, 1);
    h.Literal(1, QLatin1String("01REMESSA01"));
    h.Alfanumerico(12, 15, QStringLiteral("COBRANCA"));
    h.Numerico(27, 4, primeiro->ContaBancaria()->CodigoAgencia(), "CodigoAgencia");
    h.Numerico(31, 11, primeiro->ContaBancaria()->NumeroConta(), "NumeroConta");
    h.Alfanumerico(42, 1, primeiro->ContaBancaria()->DigitoConta());
    h.Alfanumerico(47, 30, primeiro->Nome());
    h.Numerico(77, 3, primeiro->ContaBancaria()->Banco()->Codigo(), "Codigo");
    h.Alfanumerico(80, 15, QStringLiteral("C ECON FEDERAL"));
    h.Data(95, 6, ACobranca->DataArquivo(), "DataArquivo");
    h.Inteiro(390, 5, ACobranca->NumeroArquivo(), "NumeroArquivo");
    h.Literal(395, QLatin1String("000001"));
    Remessa->Add(h.Texto());
    for (int i = 0; i < titulos->Count(); ++i) {
        const TblTitulo *titulo = titulos->GetItem(i);
        if (!DoBanco(titulo))
            throw Exception(
                QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(Codigo104, NomeBanco()));
        const TblCedente *cedente = titulo->Cedente();
        const TblContaBancaria *conta = cedente->ContaBancaria();
        const TblPessoa *sacado = titulo->Sacado();
        TRegistroRemessa d(400, i + 2, titulo);
        d.Literal(1, QLatin1String("1"));
        d.Numerico(2, 2, CodigoInscricao400(cedente->TipoInscricao()), "TipoInscricao");
        d.Numerico(4, 14, cedente->NumeroCPFCGC(), "NumeroCPFCGC");
        d.Numerico(18, 4, conta->CodigoAgencia(), "CodigoAgencia");
        d.Numerico(22, 11, conta->NumeroConta(), "NumeroConta");
        d.Alfanumerico(33, 1, conta->DigitoConta());
        d.Literal(36, QLatin1String("00"));
        d.Alfanumerico(38, 25, titulo->SeuNumero());
        d.Numerico(63, 10, NossoNumeroRemessa(titulo), "NossoNumero");
        // A title without nosso número (the bank numbers it) has the digit of zeros.
        d.Literal(73, QLatin1String(titulo->NossoNumero().trimmed().isEmpty()
                                        ? QByteArray("0")
                                        : titulo->CalcularDigitoNossoNumero().toLatin1()));
        // A record must stay on one line, so the breaks between instructions become blanks. A pair
        // of carriage return and line feed leaves two blanks, which count towards the 30 places.
        d.Alfanumerico(77, 30,
                       titulo->Instrucoes()->Text().replace(u'\r', u' ').replace(u'\n', u' '));
        d.Formatado(107, 2, titulo->Carteira(), false, u'0');
        d.Literal(109, QLatin1String("01"));
        d.Alfanumerico(111, 10, titulo->SeuNumero());
        d.Data(121, 6, titulo->DataVencimento(), "DataVencimento");
        d.Valor(127, 13, titulo->ValorDocumento(), "ValorDocumento");
        d.Numerico(140, 3, conta->Banco()->Codigo(), "Codigo");
        d.Zeros(143, 5);
        d.Literal(148, QLatin1String("09N"));
        d.Data(151, 6, titulo->DataDocumento(), "DataDocumento");
        d.Zeros(161, 58);
        d.Numerico(219, 2, CodigoInscricao400(sacado->TipoInscricao()), "TipoInscricao");
        d.Numerico(221, 14, sacado->NumeroCPFCGC(), "NumeroCPFCGC");
        d.Alfanumerico(235, 40, sacado->Nome());
        d.Alfanumerico(275, 40, Endereco(sacado));
        d.Alfanumerico(315, 12, sacado->Endereco()->Bairro());
        d.Formatado(327, 8, sacado->Endereco()->CEP(), true, u'0');
        d.Alfanumerico(335, 15, sacado->Endereco()->Cidade());
        d.Formatado(350, 2, sacado->Endereco()->Estado(), false, u' ');
        d.Zeros(352, 16);
        d.Literal(390, QLatin1String("00001"));
        d.Inteiro(395, 6, i + 2, "Sequencia");
        Remessa->Add(d.Texto());
    }
    TRegistroRemessa t(400, titulos->Count() + 2);
    t.Literal(1, QLatin1String("9"));
    // With three titles the header is 1, the details are 2 to 4 and the trailer is 5, that is, the
    // title count plus 2.
    t.Inteiro(395, 6, titulos->Count() + 2, "Sequencia");
    Remessa->Add(t.Texto());
    return true;
}

// Wraps the list as a source of lines, so that lists and other sources of TLinhasRetorno go
// through the same readers. Retorno is dereferenced at once and must not be null.
bool TblBanco104::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    orlex::banking::cnab::TLinhasDaLista linhas(*Retorno);
    return LerRetornoLinhas(ACobranca, linhas);
}

// Enters the CNAB 240 reader directly, without choosing the layout by line length; the reader then
// rejects a first line of another size itself.
bool TblBanco104::LerRetornoCNAB240(TblCobranca *&ACobranca, TStringList *Retorno)
{
    orlex::banking::cnab::TLinhasDaLista linhas(*Retorno);
    return LerRetornoCNAB240(ACobranca, linhas);
}

// The same direct entry for CNAB 400, again with a list that must not be null.
bool TblBanco104::LerRetornoCNAB400(TblCobranca *&ACobranca, TStringList *Retorno)
{
    orlex::banking::cnab::TLinhasDaLista linhas(*Retorno);
    return LerRetornoCNAB400(ACobranca, linhas);
}

// Chooses the reader by the length of the first line and records the layout in the collection. The
// source must still stand on its first line, since both readers take the current line as the
// header.
bool TblBanco104::LerRetornoLinhas(TblCobranca *ACobranca,
                                   orlex::banking::cnab::TLinhasRetorno &Retorno)
{
    if (!Retorno.Existe(0)) {
        ACobranca->Titulos()->Clear();
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    }
    const int tamanho = int(Retorno.Linha().size());
    if (tamanho == 240) {
        ACobranca->SetLayoutArquivo(laCNAB240);
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho == 400) {
        ACobranca->SetLayoutArquivo(laCNAB400);
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    ACobranca->SetLayoutArquivo(laOutro);
    // The readers clear the titles themselves; on this path none of them runs, so the titles of an
    // earlier reading are removed here before the exception.
    ACobranca->Titulos()->Clear();
    throw Exception(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
}

// Reads the file header, then the first lot header, then the segments, and hands the titles over
// at the end. The collection's titles are cleared at once and the new ones kept aside, so an error
// on some later line leaves the collection without titles rather than with part of a file.
bool TblBanco104::LerRetornoCNAB240(TblCobranca *ACobranca,
                                    orlex::banking::cnab::TLinhasRetorno &Retorno)
{
    ACobranca->Titulos()->Clear();
    // Repeated from LerRetornoLinhas because the list version of this reader arrives here without
    // passing through it.
    if (!Retorno.Existe(0))
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    const QStringView cabecalho = Retorno.Linha();
    // The length comes first because the checks below index the line directly; at() and mid()
    // count from 0, so at(142) is position 143 of the layout.
    if (cabecalho.size() != 240) {
        ACobranca->SetLayoutArquivo(laOutro);
        throw Exception(QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = %1 "
                                       "bytes")
                            .arg(cabecalho.size()));
    }
    ACobranca->SetLayoutArquivo(laCNAB240);
    if (cabecalho.at(142) != u'2')
        throw Exception(
            ACobranca->NomeArquivo() +
            QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (cabecalho.left(3) != Codigo104)
        RecusaOutroBanco();
    // Position 8 holds the record type, 0 for the file header; the loop below reads the same place
    // to tell the lines apart.
    if (cabecalho.at(7) != u'0')
        throw Exception(QStringLiteral("Este não é um registro HEADER válido para arquivo de "
                                       "retorno de cobrança com layout CNAB240"));
    // The beneficiary as the header gives it, in one of the two layouts of the bank's returns.
    // The bank's files of today carry zeros in 33-52, the beneficiary code (59-64) where an
    // account would stand and no account, and the 17-digit nosso número (modality and 15
    // digits) at 40-56 of segment T. A file in the account layout, the one the remittance
    // writer writes, carries the beneficiary code at 33-48 and blanks at 49-52, the account at
    // 59-70 with its digit at 71, and the nosso número at 47-57 of segment T, where segment P
    // has it.
    const TRegistroRetorno h(cabecalho, 1);
    const bool layoutConta = h.EmBranco(49, 4);
    const TTipoInscricao inscricao =
        orlex::banking::cnab::TipoInscricao(h.Trecho(18, 1), u"1", u"2");
    const QString cpfCgc = h.Texto(19, 14);
    const QString codigoCedente = layoutConta ? h.Texto(33, 16) : h.Texto(59, 6);
    const QString agencia = h.Texto(53, 5);
    const QString digitoAgencia = h.Texto(58, 1);
    const QString numeroConta = layoutConta ? h.Texto(59, 12) : QString();
    const QString digitoConta = layoutConta ? h.Texto(71, 1) : QString();
    const QString nomeCedente = h.Aparado(73, 30);

    // Existe(1) asks for the line after the current one, so this fails when the file header is the
    // last line.
    if (!Retorno.Existe(1))
        RecusaLinha(2, QStringLiteral("o arquivo termina sem o header de lote"));
    Retorno.Avanca();
    const QStringView loteLinha = Retorno.Linha();
    ExigeTamanho(loteLinha, 2, 240);
    // Positions 9-11 must hold T01; the lot header of a remittance has R01 there and is refused.
    if (loteLinha.mid(8, 3) != QLatin1String("T01"))
        throw Exception(QStringLiteral("Este não é um lote de retorno de cobrança"));
    const TRegistroRetorno lote(loteLinha, 2);
    // File date and number are taken from the first lot header, not from the file header, and
    // stand for the whole file; those of further lots are not read.
    const TDateTime dataArquivo = lote.Data(192, 8, "DataArquivo");
    const int numeroArquivo = lote.Inteiro(184, 8, "NumeroArquivo");

    // Owns the titles until EntregaTitulos gets them; if a line raises an exception, they are
    // released with this vector.
    std::vector<std::unique_ptr<TblTitulo>> lidos;
    // Each slot stays with one field of segment T for the whole file: 0 the title's own number, 1
    // the payer's tax number, 2 the rejection motive. A further field read in this way needs a
    // slot of its own.
    QString anteriores[3];
    TDataAnterior vencimento, credito;
    // One text of the bank's code shared by every title's bank.
    const QString codigoBanco = Codigo104;
    TblTitulo *atual = nullptr; // the title of the last segment T, until its segment U
    // Looks ahead before moving, so the source still stands on the last line when the loop ends,
    // and that line is the one the trailer check receives.
    while (Retorno.Existe(1)) {
        Retorno.Avanca();
        const QStringView linha = Retorno.Linha();
        const int numero = Retorno.Numero();
        ExigeTamanho(linha, numero, 240);
        const QChar tipo = linha.at(7);
        if (tipo == u'9') {
            // A file trailer is accepted as the last line only, so two files joined together are
            // refused.
            if (!Retorno.Ultima())
                RecusaLinha(numero + 1, QStringLiteral("registro após o trailer do arquivo"));
            continue;
        }
        if (tipo == u'5') { // lot trailer
            // Forgetting the open title here and at a new lot header keeps a segment U from
            // reaching back to a title of the lot before.
            atual = nullptr;
            continue;
        }
        if (tipo == u'1') { // the header of a further lot
            if (linha.mid(8, 3) != QLatin1String("T01"))
                throw Exception(QStringLiteral("Este não é um lote de retorno de cobrança"));
            atual = nullptr;
            continue;
        }
        if (tipo != u'3')
            RecusaLinha(
                numero,
                QStringLiteral("tipo de registro \"%1\" desconhecido no layout CNAB240").arg(tipo));
        const TRegistroRetorno d(linha, numero);
        const QChar segmento = linha.at(13);
        // Segment T starts a title and U completes it. A T followed by another T is not an error:
        // the first title stays in the list with the values of its T alone.
        if (segmento == u'T') {
            auto titulo = std::make_unique<TblTitulo>(nullptr);
            TblCedente *cedente = titulo->Cedente();
            TblContaBancaria *conta = cedente->ContaBancaria();
            // The detail lines do not repeat the beneficiary, so the values read once from the
            // file header are set in every title.
            cedente->SetTipoInscricao(inscricao);
            cedente->SetNumeroCPFCGC(cpfCgc);
            cedente->SetCodigoCedente(codigoCedente);
            cedente->SetNome(nomeCedente);
            conta->Banco()->SetCodigo(codigoBanco);
            conta->SetCodigoAgencia(agencia);
            conta->SetDigitoAgencia(digitoAgencia);
            // The other layout has no account in its header, so number and digit are left as a new
            // title has them.
            if (layoutConta) {
                conta->SetNumeroConta(numeroConta);
                conta->SetDigitoConta(digitoConta);
            }
            // This code is read with InteiroObrigatorio, unlike the optional fields around it,
            // because the meaning of the whole line depends on it.
            titulo->SetTipoOcorrencia(
                OcorrenciaRetorno240(d.InteiroObrigatorio(16, 2, "TipoOcorrencia")));
            // The bank's files: modality (40-41) and the 15 digits of the bank's nosso número
            // (42-56), the library's 17-digit nosso número of the bank; the account layout: the
            // 11 digits of the sequence that the remittance wrote (47-57).
            titulo->SetNossoNumero(layoutConta ? d.Texto(47, 11) : d.Texto(40, 17));
            titulo->SetSeuNumero(d.Texto(59, 11, anteriores[0]));
            titulo->SetDataVencimento(d.Data(74, 8, "DataVencimento", vencimento));
            titulo->SetValorDocumento(d.Valor(82, 15, "ValorDocumento"));
            TblPessoa *sacado = titulo->Sacado();
            sacado->SetTipoInscricao(
                orlex::banking::cnab::TipoInscricao(d.Trecho(133, 1), u"1", u"2"));
            sacado->SetNumeroCPFCGC(d.Texto(134, 15, anteriores[1]));
            sacado->SetNome(d.Aparado(149, 40));
            titulo->SetValorDespesaCobranca(d.Valor(199, 15, "ValorDespesaCobranca"));
            titulo->SetMotivoRejeicaoComando(d.Texto(214, 10, anteriores[2]));
            // Taken before the move. Moving the unique_ptr transfers ownership without moving the
            // title, so the pointer stays valid even when the vector grows.
            atual = titulo.get();
            lidos.push_back(std::move(titulo));
        } else if (segmento == u'U') {
            // Refuses a U at the start of a lot or after another U, whose amounts would have no
            // title to go to.
            if (!atual)
                RecusaLinha(numero, QStringLiteral("segmento U sem o segmento T do título"));
            atual->SetValorMoraJuros(d.Valor(18, 15, "ValorMoraJuros"));
            atual->SetValorDesconto(d.Valor(33, 15, "ValorDesconto"));
            atual->SetValorAbatimento(d.Valor(48, 15, "ValorAbatimento"));
            atual->SetValorIOF(d.Valor(63, 15, "ValorIOF"));
            atual->SetValorOutrasDespesas(d.Valor(108, 15, "ValorOutrasDespesas"));
            atual->SetValorOutrosCreditos(d.Valor(123, 15, "ValorOutrosCreditos"));
            atual->SetDataCredito(d.Data(146, 8, "DataCredito", credito));
            // Closes the title, so a second U cannot overwrite the amounts just read.
            atual = nullptr;
        } else {
            RecusaLinha(
                numero,
                QStringLiteral("segmento \"%1\" desconhecido no retorno CNAB240").arg(segmento));
        }
    }
    // The last line must be a file trailer, with 9 at position 8. The check stands before the
    // handover so that a file cut short does not deliver its titles.
    ExigeTrailer(Retorno.Linha(), Retorno.Numero(), u'9', 8);
    EntregaTitulos(ACobranca, lidos, dataArquivo, numeroArquivo);
    return true;
}

// Reads the header and then one complete title per line, so no title stays open between lines as
// in CNAB 240. The titles are again cleared first and handed over last, and an error on the way
// leaves the collection without titles.
bool TblBanco104::LerRetornoCNAB400(TblCobranca *ACobranca,
                                    orlex::banking::cnab::TLinhasRetorno &Retorno)
{
    ACobranca->Titulos()->Clear();
    if (!Retorno.Existe(0))
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    const QStringView cabecalho = Retorno.Linha();
    // The length is checked again for calls that come straight from the list version; the fixed
    // places read below depend on it.
    if (cabecalho.size() != 400) {
        ACobranca->SetLayoutArquivo(laOutro);
        throw Exception(QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 "
                                       "bytes")
                            .arg(cabecalho.size()));
    }
    ACobranca->SetLayoutArquivo(laCNAB400);
    // The leading 02RETORNO sets a return apart from a remittance, whose header starts with
    // 01REMESSA.
    if (!cabecalho.startsWith(QLatin1String("02RETORNO01COBRANCA")))
        throw Exception(
            ACobranca->NomeArquivo() +
            QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    // Offset 76 is position 77, where the remittance header also writes the bank's code.
    if (cabecalho.mid(76, 3) != Codigo104)
        RecusaOutroBanco();
    const TRegistroRetorno h(cabecalho, 1);
    const QString nomeCedente = h.Aparado(47, 30);
    const QString agencia = h.Texto(27, 4);
    // Date and file number stand at 95 and 390, the places the CNAB 400 remittance header uses;
    // the date has 6 digits here against 8 in CNAB 240.
    const TDateTime dataArquivo = h.Data(95, 6, "DataArquivo");
    const int numeroArquivo = h.Inteiro(390, 5, "NumeroArquivo");

    std::vector<std::unique_ptr<TblTitulo>> lidos;
    // One slot per field, in the order read below: tax number, beneficiary code, its digit, the
    // title's own number, rejection motive and carteira.
    QString anteriores[6];
    TDataAnterior credito;
    // One text of the bank's code shared by every title's bank.
    const QString codigoBanco = Codigo104;
    while (Retorno.Existe(1)) {
        Retorno.Avanca();
        const QStringView linha = Retorno.Linha();
        const int numero = Retorno.Numero();
        ExigeTamanho(linha, numero, 400);
        // In this layout the record type is the first character of the line, not the eighth.
        const QChar tipo = linha.at(0);
        if (tipo == u'9') {
            if (!Retorno.Ultima())
                RecusaLinha(numero + 1, QStringLiteral("registro após o trailer do arquivo"));
            continue;
        }
        if (tipo != u'1')
            RecusaLinha(
                numero,
                QStringLiteral("tipo de registro \"%1\" desconhecido no layout CNAB400").arg(tipo));
        // The bank's files hold the beneficiary code and its digit (21-27) where an agency and
        // account would stand, the beneficiary's reference at 32-56, the modality and nosso
        // número at 57-73, the rejection motive at 80-82 and the occurrence at 109-110.
        const TRegistroRetorno d(linha, numero);
        auto titulo = std::make_unique<TblTitulo>(nullptr);
        TblCedente *cedente = titulo->Cedente();
        TblContaBancaria *conta = cedente->ContaBancaria();
        cedente->SetTipoInscricao(
            orlex::banking::cnab::TipoInscricao(d.Trecho(2, 2), u"01", u"02"));
        cedente->SetNumeroCPFCGC(d.Texto(4, 14, anteriores[0]));
        cedente->SetNome(nomeCedente);
        cedente->SetCodigoCedente(d.Texto(21, 6, anteriores[1]));
        cedente->SetDigitoCodigoCedente(d.Texto(27, 1, anteriores[2]));
        conta->Banco()->SetCodigo(codigoBanco);
        // The detail line has the beneficiary code where an agency might be expected, so the
        // agency comes from the header; no account number is set from this layout.
        conta->SetCodigoAgencia(agencia);
        titulo->SetSeuNumero(d.Texto(32, 25, anteriores[3]));
        // The 17 characters keep modality and sequence together, the form from which
        // CalcularDigitoNossoNumero takes its 17 digits and from which NossoNumeroRemessa strips
        // the modality.
        titulo->SetNossoNumero(d.Texto(57, 17));
        titulo->SetMotivoRejeicaoComando(d.Texto(80, 3, anteriores[4]));
        titulo->SetCarteira(d.Texto(107, 2, anteriores[5]));
        titulo->SetTipoOcorrencia(
            OcorrenciaRetorno400(d.InteiroObrigatorio(109, 2, "TipoOcorrencia")));
        titulo->SetValorDocumento(d.Valor(153, 13, "ValorDocumento"));
        titulo->SetValorDespesaCobranca(d.Valor(176, 13, "ValorDespesaCobranca"));
        titulo->SetValorIOF(d.Valor(215, 13, "ValorIOF"));
        titulo->SetValorAbatimento(d.Valor(228, 13, "ValorAbatimento"));
        titulo->SetValorDesconto(d.Valor(241, 13, "ValorDesconto"));
        titulo->SetValorMoraJuros(d.Valor(267, 13, "ValorMoraJuros"));
        titulo->SetValorOutrosCreditos(d.Valor(280, 13, "ValorOutrosCreditos"));
        titulo->SetDataCredito(d.Data(294, 6, "DataCredito", credito));
        titulo->Sacado()->SetNome(d.Texto(325, 30));
        lidos.push_back(std::move(titulo));
    }
    // Here the 9 is expected at position 1. A file that stops after its header or a detail line
    // does not end in such a record, so its titles are not delivered.
    ExigeTrailer(Retorno.Linha(), Retorno.Numero(), u'9', 1);
    // Passes on the titles together with the date and number read from the file header; nothing
    // was added to the collection before this point.
    EntregaTitulos(ACobranca, lidos, dataArquivo, numeroArquivo);
    return true;
}
