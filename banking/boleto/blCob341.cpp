/*
 * Computes the check digit, free field and page texts of bank 341 boletos, and writes and reads
 * CNAB 400 files. The portfolio is read first, because it decides which fields enter the digit and
 * how the free field is laid out. The file work sits in static methods that take a bank's code and
 * name, and the virtual entry points pass in their own. Writing turns the batch into header,
 * detail and trailer lines; reading takes one line at a time and gives the titles to the batch at
 * the end. Bad input ends in an exception, success in true.
 */
#include "banking/boleto/blCob341.h"

#include "banking/boleto/blCnab.h"

#include <algorithm>

using namespace orlex::banking;

QString TblBanco341::GetNomeBanco()
{
    return QStringLiteral("Banco Itaú S.A.");
}

namespace {

// The portfolio's three digits as a number.
int NumeroCarteira(const TDigitos &ACarteira)
{
    // Exactly three characters are read, so callers must pass a field of width 3. The characters
    // 1, 0 and 9 give 1 * 100 + 0 * 10 + 9 = 109.
    const QChar *c = ACarteira.data();
    return (c[0].unicode() - '0') * 100 + (c[1].unicode() - '0') * 10 + (c[2].unicode() - '0');
}

// The bank computes the digit of portfolios 126, 131, 146, 150 and 168 over the portfolio and
// the nosso número alone, without agency and account.
bool SemAgenciaConta(int ACarteira)
{
    return ACarteira == 126 || ACarteira == 131 || ACarteira == 146 || ACarteira == 150 ||
           ACarteira == 168;
}

// Portfolios 106, 107, 122, 142, 143, 195, 196 and 198 carry the client's document number (seu
// número, 7 digits) and the client code (5 digits) in place of agency and account, closed by
// the modulo-10 digit of the 23 digits before it and a zero.
bool Especial(int ACarteira)
{
    // No number here is also in SemAgenciaConta, so a portfolio falls under one special rule at
    // most and the order of the two tests does not matter.
    switch (ACarteira) {
    case 106:
    case 107:
    case 122:
    case 142:
    case 143:
    case 195:
    case 196:
    case 198:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TblBanco341::CalcularDigitoNossoNumero(TblTitulo *ATitulo)
{
    // The portfolio first: it chooses the rule.
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    if (SemAgenciaConta(NumeroCarteira(carteira))) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
        return Modulo10(carteira + nossoNumero);
    }
    // Portfolios listed in Especial come this way too: for 198 the digit covers agency and
    // account, although its free field carries neither.
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 5);
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    return Modulo10(agencia + conta + carteira + nossoNumero);
}

void TblBanco341::EscreverCampoLivre(TblTitulo *ATitulo, TCampoLivre &ACampo)
{
    const TDigitos carteira = Digitos(ATitulo, cCarteira, 3);
    const int numeroCarteira = NumeroCarteira(carteira);
    if (Especial(numeroCarteira)) {
        const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
        const TDigitos documento = Digitos(ATitulo, cNumeroDocumento, 7);
        const TDigitos empresa = Digitos(ATitulo, cCodigoEmpresaBanco, 5);
        const TDigitos campos(carteira + nossoNumero + documento + empresa);
        // The nosso número's own digit has no place in this form, so it is not computed. With
        // portfolio 198, number 12345678, document 0000123 and client 54321, the modulo 10 input
        // is 19812345678000012354321.
        ACampo = campos + Modulo10(campos) + QStringLiteral("0");
        return;
    }
    // Each field read once, for the free field and for the nosso número's digit.
    const TDigitos nossoNumero = Digitos(ATitulo, cNossoNumero, 8);
    const TDigitos agencia = Digitos(ATitulo, cCodigoAgencia, 4);
    const TDigitos conta = Digitos(ATitulo, cNumeroConta, 5);
    // This is the same choice as in CalcularDigitoNossoNumero. A change to one must be made in the
    // other, or the printed digit and the one in the bar code would differ.
    const QString digito = SemAgenciaConta(numeroCarteira)
                               ? Modulo10(carteira + nossoNumero)
                               : Modulo10(agencia + conta + carteira + nossoNumero);
    const TDigitos agenciaConta(agencia + conta);
    // Two digits are stored: the first covers the nosso número, the second agency and account
    // alone. The widths 3 + 8 + 1 + 4 + 5 + 1 + 3 give 25 positions. Portfolio 109, number
    // 12345678, agency 0057 and account 12345 begin with 10912345678, then the first digit, then
    // 005712345, the second digit and 000.
    ACampo = carteira + nossoNumero + digito + agenciaConta + Modulo10(agenciaConta) +
             QStringLiteral("000");
}

void TblBanco341::FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco)
{
    // The page shows the cedente code, while the free field is built from the account number.
    // LerRetornoCNAB400 sets both to the same value for titles it reads.
    AAgenciaCodigoCedente = Campo(ATitulo, cCodigoAgencia, 4) + QStringLiteral("/") +
                            Campo(ATitulo, cCodigoCedente, 5) + QStringLiteral("-") +
                            Valor(ATitulo, cDigitoCodigoCedente);
    ANossoNumero = Campo(ATitulo, cCarteira, 3) + QStringLiteral("/") +
                   Campo(ATitulo, cNossoNumero, 8) + QStringLiteral("-") +
                   ATitulo->CalcularDigitoNossoNumero();
    ACarteira = Campo(ATitulo, cCarteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = UsoBancoAparado(ATitulo);
}

// ---------------------------------------------------------------------------------------------
// CNAB 400

namespace {

using orlex::banking::cnab::RecusaLinha;
using orlex::banking::cnab::TRegistroRemessa;
using orlex::banking::cnab::TRegistroRetorno;

// The remittance code of an occurrence; empty for one the layout does not have.
QString CodigoOcorrenciaRemessa(TTipoOcorrencia ATipo)
{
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
    case toRemessaAlterarNumeroControle:
        return QStringLiteral("08");
    case toRemessaProtestar:
        return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto:
        return QStringLiteral("18");
    case toRemessaDispensarJuros:
        return QStringLiteral("47");
    // The empty string is the signal on which GerarRemessaCNAB400 stops with an exception, so a
    // new occurrence needs a case here before it can be sent.
    default:
        return QString();
    }
}

QLatin1String CodigoEspecieRemessa(TEspecieDocumento AEspecie)
{
    // Several kinds share a code, so the mapping cannot be fully reversed: both edNotaPromissoria
    // and edNotaPromissoriaRural are sent as 02, and EspecieRetorno turns 2 into
    // edNotaPromissoria. Kinds without a case are sent as 99 and do not stop the remittance.
    switch (AEspecie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
        return QLatin1String("01");
    case edNotaPromissoria:
    case edNotaPromissoriaRural:
        return QLatin1String("02");
    case edNotaSeguro:
        return QLatin1String("03");
    case edMensalidadeEscolar:
        return QLatin1String("04");
    case edRecibo:
        return QLatin1String("05");
    case edContrato:
        return QLatin1String("06");
    case edCosseguros:
        return QLatin1String("07");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
        return QLatin1String("08");
    case edLetraCambio:
        return QLatin1String("09");
    case edNotaDebito:
        return QLatin1String("13");
    default:
        return QLatin1String("99");
    }
}

TTipoOcorrencia OcorrenciaRetorno(int ACodigo)
{
    // Many bank codes fold into one occurrence, for example 6 and 8 both into toRetornoLiquidado,
    // and the reader stores the result but not the bank's number. An unlisted code becomes
    // toRetornoOutrasOcorrencias, so it does not make the file unreadable.
    switch (ACodigo) {
    case 2:
        return toRetornoRegistroConfirmado;
    case 3:
        return toRetornoRegistroRecusado;
    case 6:
    case 8:
        return toRetornoLiquidado;
    case 9:
        return toRetornoBaixado;
    case 11:
        return toRetornoTituloEmSer;
    case 12:
        return toRetornoAbatimentoConcedido;
    case 13:
        return toRetornoAbatimentoCancelado;
    case 14:
        return toRetornoVencimentoAlterado;
    case 16:
    case 17:
        return toRetornoComandoRecusado;
    case 19:
        return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
        return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
        return toRetornoEncaminhadoACartorio;
    case 32:
        return toRetornoProtestado;
    case 34:
    case 45:
        return toRetornoDespesasProtesto;
    case 35:
    case 46:
        return toRetornoDespesasSustacaoProtesto;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
        return toRetornoDebitoTarifas;
    default:
        return toRetornoOutrasOcorrencias;
    }
}

TEspecieDocumento EspecieRetorno(int ACodigo)
{
    // Counterpart of CodigoEspecieRemessa for the codes 1 to 9 and 13. The rest, including 99 and
    // 0, become edOutros; a blank field is handled by the caller before the number is read.
    switch (ACodigo) {
    case 1:
        return edDuplicataMercantil;
    case 2:
        return edNotaPromissoria;
    case 3:
        return edNotaSeguro;
    case 4:
        return edMensalidadeEscolar;
    case 5:
        return edRecibo;
    case 6:
        return edContrato;
    case 7:
        return edCosseguros;
    case 8:
        return edDuplicataServico;
    case 9:
        return edLetraCambio;
    case 13:
        return edNotaDebito;
    default:
        return edOutros;
    }
}

QString CodigoInscricao400(TTipoInscricao ATipo)
{
    // The codes have two characters because the detail record gives the registration type two
    // positions, for the cedente at 2 and the payer at 219.
    return orlex::banking::cnab::CodigoInscricao(ATipo, "01", "02", "03");
}

QString Endereco(const TblPessoa *APessoa)
{
    const TblEndereco *endereco = APessoa->Endereco();
    // The separators are added even when a part is empty: street Rua A, number 10 and no
    // complement give a text that ends in a space.
    return endereco->Rua() + u' ' + endereco->Numero() + u' ' + endereco->Complemento();
}

QString CabecalhoRemessa(const TblCobranca *ACobranca)
{
    // The batch must hold at least one title, which GerarRemessaCNAB400 checks before calling. The
    // first title supplies the cedente, agency and account of the header; each detail record
    // carries its own title's agency and account.
    const TblTitulo *titulo = ACobranca->Titulos()->GetItem(0);
    const TblCedente *cedente = titulo->Cedente();
    const TblContaBancaria *conta = cedente->ContaBancaria();
    // Positions count from 1, as in the layout, and the second argument is the line's number in
    // the file.
    TRegistroRemessa r(400, 1);
    // These eleven characters fill positions 1 to 11, which is why the next field starts at 12.
    r.Literal(1, QLatin1String("01REMESSA01"));
    r.Alfanumerico(12, 15, QStringLiteral("COBRANCA"));
    r.Numerico(27, 4, conta->CodigoAgencia(), "CodigoAgencia");
    r.Literal(31, QLatin1String("00"));
    r.Numerico(33, 5, conta->NumeroConta(), "NumeroConta");
    r.Alfanumerico(38, 1, conta->DigitoConta());
    r.Alfanumerico(47, 30, cedente->Nome());
    r.Numerico(77, 3, conta->Banco()->Codigo(), "Codigo");
    r.Alfanumerico(80, 15, conta->Banco()->Nome());
    r.Data(95, 6, ACobranca->DataArquivo(), "DataArquivo");
    // The header is the first line, so its sequence number is fixed. Details and trailer count on
    // from it.
    r.Literal(395, QLatin1String("000001"));
    return r.Texto();
}

QString DetalheRemessa(const TblTitulo *ATitulo, int ASequencia, const QString &AOcorrencia)
{
    const TblCedente *cedente = ATitulo->Cedente();
    const TblContaBancaria *conta = cedente->ContaBancaria();
    const TblPessoa *sacado = ATitulo->Sacado();
    // Neighbouring fields mostly touch: the due date at 121 with 6 positions ends at 126, and the
    // value starts at 127. Widening a field therefore overwrites the next one unless its start
    // moves too.
    TRegistroRemessa r(400, ASequencia, ATitulo);
    r.Literal(1, QLatin1String("1"));
    r.Numerico(2, 2, CodigoInscricao400(cedente->TipoInscricao()), "TipoInscricao");
    r.Numerico(4, 14, cedente->NumeroCPFCGC(), "NumeroCPFCGC");
    r.Numerico(18, 4, conta->CodigoAgencia(), "CodigoAgencia");
    r.Literal(22, QLatin1String("00"));
    r.Numerico(24, 5, conta->NumeroConta(), "NumeroConta");
    r.Alfanumerico(29, 1, conta->DigitoConta());
    // The cedente's reference and the nosso número stand at 38 and 63 in the return file as well,
    // with the same widths, so a title can be matched when it comes back.
    r.Alfanumerico(38, 25, ATitulo->SeuNumero());
    r.Numerico(63, 8, ATitulo->NossoNumero(), "NossoNumero");
    r.Zeros(71, 13);
    // The portfolio starts at 84 here but at 83 in the return record, so the two positions must
    // not be made equal.
    r.Numerico(84, 3, ATitulo->Carteira(), "Carteira");
    r.Literal(108, QLatin1String("I"));
    // QLatin1String does not own its characters, and toLatin1 yields a temporary. Both must stay
    // within this one expression; a view kept in a variable would outlive its data.
    r.Literal(109, QLatin1String(AOcorrencia.toLatin1()));
    r.Alfanumerico(111, 10, ATitulo->NumeroDocumento());
    r.Data(121, 6, ATitulo->DataVencimento(), "DataVencimento");
    r.Valor(127, 13, ATitulo->ValorDocumento(), "ValorDocumento");
    r.Numerico(140, 3, conta->Banco()->Codigo(), "Codigo");
    r.Zeros(143, 5);
    r.Literal(148, CodigoEspecieRemessa(ATitulo->EspecieDocumento()));
    // Any acceptance value other than adSim is written as N.
    r.Literal(150, QLatin1String(ATitulo->AceiteDocumento() == adSim ? "A" : "N"));
    r.Data(151, 6, ATitulo->DataDocumento(), "DataDocumento");
    r.Valor(161, 13, ATitulo->ValorMoraJuros(), "ValorMoraJuros");
    r.DataOuZeros(174, 6, ATitulo->DataDesconto(), "DataDesconto");
    r.Valor(180, 13, ATitulo->ValorDesconto(), "ValorDesconto");
    r.Valor(193, 13, ATitulo->ValorIOF(), "ValorIOF");
    r.Valor(206, 13, ATitulo->ValorAbatimento(), "ValorAbatimento");
    r.Numerico(219, 2, CodigoInscricao400(sacado->TipoInscricao()), "TipoInscricao");
    r.Numerico(221, 14, sacado->NumeroCPFCGC(), "NumeroCPFCGC");
    r.Alfanumerico(235, 30, sacado->Nome());
    r.Alfanumerico(275, 40, Endereco(sacado));
    r.Alfanumerico(315, 12, sacado->Endereco()->Bairro());
    r.Formatado(327, 8, sacado->Endereco()->CEP(), true, u'0');
    r.Alfanumerico(335, 15, sacado->Endereco()->Cidade());
    r.Formatado(350, 2, sacado->Endereco()->Estado(), false, u' ');
    // The number must equal the line's place in the file, so the caller passes the title's index
    // plus 2.
    r.Inteiro(395, 6, ASequencia, "Sequencia");
    return r.Texto();
}

} // namespace

bool TblBanco341::GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa)
{
    return GerarRemessaCNAB400(ACobranca, Remessa, QStringLiteral("341"), GetNomeBanco());
}

bool TblBanco341::LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno)
{
    return LerRetornoCNAB400(ACobranca, Retorno, QStringLiteral("341"), GetNomeBanco());
}

bool TblBanco341::LerRetornoLinhas(TblCobranca *ACobranca,
                                   orlex::banking::cnab::TLinhasRetorno &ALinhas)
{
    // This path reads from a line source directly, whereas LerRetorno first wraps a list as one.
    // Both end in the same parser.
    return LerRetornoCNAB400(ACobranca, ALinhas, QStringLiteral("341"), GetNomeBanco());
}

bool TblBanco341::GerarRemessaCNAB400(TblCobranca *ACobranca, TStringList *ARemessa,
                                      const QString &ACodigo, const QString &ANome)
{
    // The list is emptied before any check. An exception at a later title leaves the header and
    // the earlier details in it, so the caller must not use the list after a failure.
    ARemessa->Clear();
    TblTituloList *titulos = ACobranca->Titulos();
    if (titulos->Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar remessa"));
    ARemessa->Add(CabecalhoRemessa(ACobranca));
    for (int i = 0; i < titulos->Count(); ++i) {
        const TblTitulo *titulo = titulos->GetItem(i);
        // The title's code is brought to three characters with zero as the fill before the
        // comparison, because ACodigo is a three-character text.
        if (FormatarCampo(titulo->Cedente()->ContaBancaria()->Banco()->Codigo(), 3, false, u'0') !=
            ACodigo)
            throw Exception(
                QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(ACodigo, ANome));
        const QString ocorrencia = CodigoOcorrenciaRemessa(titulo->TipoOcorrencia());
        if (ocorrencia.isEmpty())
            throw Exception(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / "
                                           "Seu número: %2")
                                .arg(titulo->NossoNumero(), titulo->SeuNumero()));
        ARemessa->Add(DetalheRemessa(titulo, i + 2, ocorrencia));
    }
    TRegistroRemessa trailer(400, titulos->Count() + 2);
    trailer.Literal(1, QLatin1String("9"));
    trailer.Inteiro(395, 6, titulos->Count() + 2, "Sequencia");
    ARemessa->Add(trailer.Texto());
    return true;
}

bool TblBanco341::LerRetornoCNAB400(TblCobranca *ACobranca, TStringList *ARetorno,
                                    const QString &ACodigo, const QString &ANome)
{
    // The wrapper refers to the caller's list and lives until the parser returns, so one parser
    // serves both kinds of source.
    orlex::banking::cnab::TLinhasDaLista linhas(*ARetorno);
    return LerRetornoCNAB400(ACobranca, linhas, ACodigo, ANome);
}

bool TblBanco341::LerRetornoCNAB400(TblCobranca *ACobranca,
                                    orlex::banking::cnab::TLinhasRetorno &ARetorno,
                                    const QString &ACodigo, const QString &ANome)
{
    using orlex::banking::cnab::ExigeTamanho;
    // Old titles go first, so a file refused while it is being parsed leaves the batch empty, not
    // with the titles of an earlier read.
    ACobranca->Titulos()->Clear();
    if (!ARetorno.Existe(0))
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    const QStringView cabecalho = ARetorno.Linha();
    // The kind of file and the bank are tested before the length, so a file of another kind or
    // bank gets a message that says so and not one about line size.
    if (!cabecalho.startsWith(QLatin1String("02RETORNO01COBRANCA")))
        throw Exception(ACobranca->NomeArquivo() +
                        QStringLiteral(" não é um arquivo de retorno de cobrança"));
    // The view counts from 0, so index 76 is position 77 of the layout, where the remittance
    // header also has the bank's code.
    if (cabecalho.mid(76, 3) != ACodigo)
        throw Exception(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2")
                            .arg(ACodigo, ANome));
    ExigeTamanho(cabecalho, 1, 400);
    const TRegistroRetorno h(cabecalho, 1);
    // What is needed from the header is taken out here, before Avanca moves to another line; the
    // header's view and record are not used after that.
    const QString nomeCedente = h.Aparado(47, 30);
    const TDateTime dataArquivo = h.Data(95, 6, "DataArquivo");
    const int numeroArquivo = h.Inteiro(109, 5, "NumeroArquivo");

    // Titles are gathered apart and handed to the batch only once the whole file is read.
    std::vector<std::unique_ptr<TblTitulo>> lidos;
    // These slots outlive a single record, so Texto can be given what it held for the same field
    // in the record before. Each index belongs to one field, from 0 for the cedente's CPF/CGC
    // number to 5 for the portfolio, and must not be reused for another. The credit date has its
    // own holder below.
    QString anteriores[6];
    orlex::banking::cnab::TDataAnterior credito;
    // The test looks one line ahead and the body then moves to it, so after the loop the current
    // line is the last of the file. The trailer check below depends on that.
    while (ARetorno.Existe(1)) {
        ARetorno.Avanca();
        const QStringView linha = ARetorno.Linha();
        const int numero = ARetorno.Numero();
        // An empty line has no first character to read. The space stands in for it and falls
        // through to the refusal of unknown record types.
        const QChar tipo = linha.isEmpty() ? QChar(u' ') : linha.at(0);
        if (tipo == u'9') {
            // The trailer closes the file; anything after it was not written by the bank.
            if (!ARetorno.Ultima())
                RecusaLinha(numero + 1, QStringLiteral("registro após o trailer do arquivo"));
            ExigeTamanho(linha, numero, 400);
            continue;
        }
        if (tipo == u'4') {
            // The optional credit-sharing record of a title: nothing of the title is in it.
            ExigeTamanho(linha, numero, 400);
            continue;
        }
        // Unknown types stop the read and are not skipped, and this comes before the length check
        // so that the message names the type.
        if (tipo != u'1')
            RecusaLinha(
                numero,
                QStringLiteral("tipo de registro \"%1\" desconhecido no layout CNAB400").arg(tipo));
        ExigeTamanho(linha, numero, 400);
        const TRegistroRetorno d(linha, numero);
        // The title is created without a parent and held by the unique_ptr, so an exception in a
        // later field or line frees it.
        auto titulo = std::make_unique<TblTitulo>(nullptr);
        TblCedente *cedente = titulo->Cedente();
        TblContaBancaria *conta = cedente->ContaBancaria();
        cedente->SetTipoInscricao(
            orlex::banking::cnab::TipoInscricao(d.Trecho(2, 2), u"01", u"02"));
        cedente->SetNumeroCPFCGC(d.Texto(4, 14, anteriores[0]));
        // The name comes from the header, as the details are not read for it; likewise the bank's
        // code below comes from the argument.
        cedente->SetNome(nomeCedente);
        conta->Banco()->SetCodigo(ACodigo);
        conta->SetCodigoAgencia(d.Texto(18, 4, anteriores[1]));
        conta->SetNumeroConta(d.Texto(24, 5, anteriores[2]));
        // The account number doubles as the cedente code, and its digit as the code's digit. Each
        // copy must follow the setter it reads from, or it would take the value from before this
        // record.
        cedente->SetCodigoCedente(conta->NumeroConta());
        conta->SetDigitoConta(d.Texto(29, 1, anteriores[3]));
        cedente->SetDigitoCodigoCedente(conta->DigitoConta());
        titulo->SetSeuNumero(d.Texto(38, 25, anteriores[4]));
        titulo->SetNossoNumero(d.Texto(63, 8));
        titulo->SetCarteira(d.Texto(83, 3, anteriores[5]));
        // The occurrence is read with InteiroObrigatorio, unlike the kind of document below, where
        // a blank field is accepted and becomes edOutros.
        titulo->SetTipoOcorrencia(
            OcorrenciaRetorno(d.InteiroObrigatorio(109, 2, "TipoOcorrencia")));
        titulo->SetValorDocumento(d.Valor(153, 13, "ValorDocumento"));
        titulo->SetEspecieDocumento(
            d.EmBranco(174, 2) ? edOutros : EspecieRetorno(d.Inteiro(174, 2, "EspecieDocumento")));
        titulo->SetValorDespesaCobranca(d.Valor(176, 13, "ValorDespesaCobranca"));
        titulo->SetValorIOF(d.Valor(215, 13, "ValorIOF"));
        titulo->SetValorAbatimento(d.Valor(228, 13, "ValorAbatimento"));
        titulo->SetValorDesconto(d.Valor(241, 13, "ValorDesconto"));
        // Positions 254 to 266 are passed over: the discount ends at 253 and this value starts at
        // 267, so the amounts are not one unbroken run.
        titulo->SetValorMoraJuros(d.Valor(267, 13, "ValorMoraJuros"));
        titulo->SetValorOutrosCreditos(d.Valor(280, 13, "ValorOutrosCreditos"));
        titulo->SetDataCredito(d.Data(296, 6, "DataCredito", credito));
        titulo->Sacado()->SetNome(d.Texto(325, 30));
        // The payer's registration type is not read from the record, so a fixed value is set.
        titulo->Sacado()->SetTipoInscricao(tiOutro);
        lidos.push_back(std::move(titulo));
    }
    // A file cut off after a detail has that detail as its current line here, and its type 1 is
    // not the 9 asked for.
    orlex::banking::cnab::ExigeTrailer(ARetorno.Linha(), ARetorno.Numero(), u'9', 1);
    // The batch receives titles, file date and file number together, after every line has been
    // accepted.
    orlex::banking::cnab::EntregaTitulos(ACobranca, lidos, dataArquivo, numeroArquivo);
    return true;
}
