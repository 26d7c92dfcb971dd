// The collection batch: its remittance and return files through the bank's rules, the
// occurrences' texts and the batch's report.

#include "banking/boleto/blCobranca.h"

#include "banking/boleto/blCnab.h"

#include "platform/rtl/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

// ---------------------------------------------------------------------------------------------
// Collection batch

TblCobranca::TblCobranca(TComponent *AOwner)
    : TComponent(AOwner), FTitulos(std::make_unique<TblTituloList>())
{
}

TblCobranca::~TblCobranca() = default;

// The bank of the first title decides the rule class for the whole batch. The rules fill a local
// list, and the file is touched only after they answer true.
bool TblCobranca::GerarRemessa()
{
    // Must stay ahead of the GetItem(0) below, which needs a first title.
    if (FTitulos->Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de "
                                       "títulos está vazia"));
    // A new batch starts as tmRetorno and a read leaves tmRetorno, so both become tmRemessa here.
    // tmRemessaTeste is kept, so that a test remittance stays one. The change remains even if a
    // later step raises.
    if (FTipoMovimento != tmRemessa && FTipoMovimento != tmRemessaTeste)
        FTipoMovimento = tmRemessa;
    // RegrasDoArquivo appends the code to a class name as it stands, so it must already have its
    // three digits.
    const QString codigo = FormatarCampo(
        FTitulos->GetItem(0)->Cedente()->ContaBancaria()->Banco()->Codigo(), 3, false, u'0');
    std::unique_ptr<TblRegrasBanco> regras = orlex::banking::RegrasDoArquivo(
        codigo, QStringLiteral("GerarRemessa"),
        QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível"));
    TStringList remessa;
    // The rules take both pointers by non-const reference, which needs named variables; "this"
    // could not be passed directly. What gets saved below is the local list remessa itself.
    TblCobranca *cobranca = this;
    TStringList *linhas = &remessa;
    const bool gerada = regras->GerarRemessa(cobranca, linhas);
    if (gerada)
        orlex::banking::cnab::GravaRemessa(remessa, FNomeArquivo);
    return gerada;
}

// Checks and opens the named file, then leaves the parsing to LerRetornoCobranca. The titles are
// cleared first, so a missing or unreadable file raises with the batch already empty.
bool TblCobranca::LerRetorno()
{
    FTitulos->Clear();
    QFile arquivo(FNomeArquivo);
    // isFile() is also false for a folder, so a path to one is refused here with the same message
    // as a missing file.
    if (FNomeArquivo.isEmpty() || !QFileInfo(FNomeArquivo).isFile())
        throw Exception(QStringLiteral("O arquivo %1 não foi localizado").arg(FNomeArquivo));
    // The lines are read from the device a block at a time, so QIODevice's own buffer would add
    // nothing.
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                              .arg(FNomeArquivo, arquivo.errorString()));
    return orlex::banking::LerRetornoCobranca(this, arquivo);
}

// The fallback for a bank whose reader wants the whole return as a list: it copies the lines one
// by one and passes them to LerRetorno, whose answer it returns.
bool TblRegrasBanco::LerRetornoLinhas(TblCobranca *ACobranca,
                                      orlex::banking::cnab::TLinhasRetorno &ALinhas)
{
    TStringList lista;
    // Existe(0) asks about the current line and Existe(1) about the one after it, so Avanca() runs
    // only when there is a line to move to. With three lines, the first is added here and the loop
    // runs twice. With none, LerRetorno gets an empty list.
    if (ALinhas.Existe(0)) {
        lista.Add(ALinhas.Linha().toString());
        while (ALinhas.Existe(1)) {
            ALinhas.Avanca();
            lista.Add(ALinhas.Linha().toString());
        }
    }
    return LerRetorno(ACobranca, &lista);
}

namespace orlex::banking {

// Finds the class by name, creates an object the caller owns and checks that it offers the method.
// The two failures have different texts: a bank without a class gets the fixed one below, a class
// without the method gets ASemMetodo from the caller, with the code in place of its %1.
std::unique_ptr<TblRegrasBanco> RegrasDoArquivo(const QString &ACodigo, const QString &AMetodo,
                                                const QString &ASemMetodo)
{
    // Code 756 looks up "TblBanco756". The code is not padded here, so "1" would not find a class
    // registered under 001.
    TblRegrasBancoFactory criar = FindBancoClass(QStringLiteral("TblBanco") + ACodigo);
    if (!criar)
        throw Exception(QStringLiteral("Processamento de arquivos remessa / retorno para o banco "
                                       "%1 não está disponível")
                            .arg(ACodigo));
    std::unique_ptr<TblRegrasBanco> regras = criar();
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(ACodigo));
    return regras;
}

bool LerRetornoCobranca(TblCobranca *ACobranca, const QByteArray &AConteudo)
{
    // QBuffer takes a pointer to a non-const array, hence the copy, which shares its data with
    // AConteudo. It is declared before the buffer so that it outlives it.
    QByteArray conteudo = AConteudo;
    QBuffer arquivo(&conteudo);
    arquivo.open(QIODevice::ReadOnly);
    return LerRetornoCobranca(ACobranca, arquivo);
}

// Both the file and the in-memory reads end up here. The header line's length picks the layout,
// its content must mark a collection return, and the bank code cut from it picks the rule class
// that reads the lines. The batch's layout is set before the header is checked, so it stays
// changed when the header is refused.
bool LerRetornoCobranca(TblCobranca *ACobranca, QIODevice &AArquivo)
{
    ACobranca->Titulos()->Clear();
    cnab::TLinhasDoArquivo linhas(AArquivo);
    // Positions count from 0, so this asks for a third line while the reader still stands on the
    // header. A shorter file answers false, with the batch's layout and movement type as they
    // were.
    if (!linhas.Existe(2))
        return false;
    // This is a view of the reader's current line, so all that is needed from it is taken before
    // LerRetornoLinhas moves on; the bank code is copied into its own string.
    const QStringView cabecalho = linhas.Linha();
    const QString nome = ACobranca->NomeArquivo();
    QString codigo;
    // The length must match exactly: a header of 239 or 241 characters falls through to the
    // refusal as laOutro. It also guarantees that the fixed positions read below exist.
    if (cabecalho.size() == 240) {
        ACobranca->SetLayoutArquivo(laCNAB240);
        // Index 142 is the 143rd character of the header, which holds 2 in a return file.
        if (cabecalho.at(142) != u'2')
            throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com "
                                                  "layout CNAB240"));
        // In this layout the bank code is the first three characters.
        codigo = cabecalho.left(3).toString();
    } else if (cabecalho.size() == 400) {
        ACobranca->SetLayoutArquivo(laCNAB400);
        if (!cabecalho.startsWith(QLatin1String("02RETORNO01COBRANCA")))
            throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com "
                                                  "layout CNAB400"));
        // Characters 77 to 79 hold the bank code in the 400-column header.
        codigo = cabecalho.mid(76, 3).toString();
    } else {
        ACobranca->SetLayoutArquivo(laOutro);
        throw Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout "
                                              "CNAB240 ou CNAB400"));
    }
    // Set only once the header is accepted, but before the bank is looked up, so it stays set when
    // the bank has no rule class.
    ACobranca->SetTipoMovimento(tmRetorno);
    std::unique_ptr<TblRegrasBanco> regras = RegrasDoArquivo(
        codigo, QStringLiteral("LerRetorno"),
        QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível"));
    regras->LerRetornoLinhas(ACobranca, linhas);
    return true;
}

// Uses the enum value as an index into the table. A value outside the table and a kind with a null
// entry both get the general text, so the caller never receives an empty one.
QString TextoOcorrencia(TTipoOcorrencia ATipo)
{
    // The entries follow the order of TTipoOcorrencia. Each nullptr holds the place of a kind
    // without a text, so removing one would shift all the texts after it to the wrong kinds.
    static const char *const textos[] = {
        "Registrar o título no banco",
        "Baixar o título no banco",
        "Debitar em conta",
        "Conceder abatimento",
        "Cancelar abatimento",
        "Conceder desconto",
        "Cancelar desconto",
        "Alterar vencimento",
        "Protestar o título",
        "Cancelar instrução de protesto",
        "Dispensar juros",
        "Alterar nome e endereço do sacado",
        nullptr, // toRemessaAlterarNumeroControle
        "Outras ocorrências de remessa",
        "Registro do título foi confirmado",
        "Registro do título foi recusado",
        "Comando recusado",
        "O título foi liquidado",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr, // 18 to 23
        "O título foi baixado",
        nullptr,
        nullptr,
        nullptr, // 25 to 27
        "Recebimento de instrução para baixar título",
        "Baixa / liquidação estornada",
        "Título em ser",
        "Recebimento de instrução para conceder abatimento",
        "Abatimento concedido",
        "Recebimento de instrução para cancelar abatimento",
        "Abatimento cancelado",
        "Recebimento de instrução para conceder desconto",
        "Desconto concedido",
        "Recebimento de instrução para cancelar desconto",
        "Desconto cancelado",
        "Recebimento de instrução para alterar dados",
        "Dados alterados",
        "Recebimento de instrução para alterar vencimento",
        "Vencimento alterado",
        nullptr,
        nullptr, // 43, 44
        "Recebimento de instrução para protestar título",
        "Título protestado",
        "Recebimento de instrução para sustar protesto",
        "Protesto sustado",
        nullptr, // 49
        "Debitado em conta",
        "Recebimento de instrução para alterar nome do sacado",
        "Nome do sacado alterado",
        "Recebimento instrução para alterar endereço do sacado",
        "Endereço do sacado alterado",
        "Título encaminhado para cartório",
        "Título retirado do cartório",
        "Recebimento de instrucão para dispensar juros",
        "Juros dispensados",
        "Manutenção de título vencido",
        "Recebimento de instrução para alterar tipo de cobrança",
        "Tipo de cobrança alterado",
        "Despesas com protesto",
        "Despesas com sustação de protesto",
        nullptr,
        nullptr,
        nullptr, // 64 to 66
        "Protesto ou sustação estornado",
        "Débito de tarifas",
        nullptr, // 69
        "Outra ocorrência de retorno",
    };
    // The last enum value is 70, so the table needs 71 entries. This catches a missing or extra
    // entry, but not two entries in swapped places.
    static_assert(sizeof(textos) / sizeof(textos[0]) == toRetornoOutrasOcorrencias + 1);
    const int indice = int(ATipo);
    // The range tests come first because the last test already indexes the table. Kind 18, for
    // example, is in range but has a null entry.
    if (indice < 0 || indice > toRetornoOutrasOcorrencias || !textos[indice])
        return QStringLiteral("Outra ocorrência não identificada");
    // The texts hold accented letters as UTF-8 bytes, which a Latin-1 conversion would garble.
    return QString::fromUtf8(textos[indice]);
}

} // namespace orlex::banking

namespace {

// "Set" in the report: a text not empty after trimming, a date not 0, an amount above zero.
bool Informado(const QString &ATexto)
{
    return !ATexto.trimmed().isEmpty();
}

// Keeps two decimals and at least one digit before them, so a zero amount still prints as a
// number.
QString Valor(Currency AValor)
{
    return FormatFloat(QStringLiteral("#,##0.00"), AValor.ToDouble());
}

// Writes the lines of one party, for the beneficiary and the payer alike. ACedente is null for the
// payer; the beneficiary is passed in both parameters because its code at the bank is not part of
// TblPessoa.
void LinhasParte(TStringList &ALinhas, const TblPessoa *APessoa, const TblCedente *ACedente)
{
    switch (APessoa->TipoInscricao()) {
    case tiPessoaFisica:
        ALinhas.Add(QStringLiteral(" Nome / CPF      : ") + APessoa->Nome() +
                    QStringLiteral(" / ") +
                    AplicarMascara(QStringLiteral("!###\\.###\\.###\\.###\\-##;0; "),
                                   APessoa->NumeroCPFCGC()));
        break;
    case tiPessoaJuridica:
        // The mask groups 2, 3, 3, 4 and 2 digits, the 14 of a CNPJ.
        ALinhas.Add(QStringLiteral(" Nome / CNPJ     : ") + APessoa->Nome() +
                    QStringLiteral(" / ") +
                    AplicarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "),
                                   APessoa->NumeroCPFCGC()));
        break;
    default:
        // Any other kind of registration has no known shape, so its number is printed as stored.
        ALinhas.Add(QStringLiteral(" Nome / Inscrição: ") + APessoa->Nome() +
                    QStringLiteral(" / ") + APessoa->NumeroCPFCGC());
        break;
    }
    // Never null: the getter makes an empty address on first use, even through a const party.
    // Printing a report can therefore create objects inside the titles. The account below behaves
    // the same way.
    const TblEndereco *endereco = APessoa->Endereco();
    // The parts are joined only to test them at once, so a single filled part is enough to print
    // the line. Empty parts still leave their separators in it.
    if (Informado(endereco->Rua() + endereco->Numero() + endereco->Complemento() +
                  endereco->Bairro() + endereco->Cidade() + endereco->Estado() + endereco->CEP()))
        ALinhas.Add(QStringLiteral(" Endereço        : ") + endereco->Rua() + u' ' +
                    endereco->Numero() + u' ' + endereco->Complemento() + QStringLiteral(" - ") +
                    endereco->Bairro() + QStringLiteral(" - ") + endereco->Cidade() +
                    QStringLiteral(" - ") + endereco->Estado() + QStringLiteral(" - ") +
                    // Five digits, a hyphen and three: the postal code whole.
                    AplicarMascara(QStringLiteral("#####\\-###;0; "), endereco->CEP()));
    const TblContaBancaria *conta = APessoa->ContaBancaria();
    // The bank code alone decides this line: an account with a branch and number but no bank code
    // is left out.
    if (Informado(conta->Banco()->Codigo()))
        ALinhas.Add(QStringLiteral(" Banco/Ag./Conta : ") + conta->Banco()->Codigo() + u'-' +
                    conta->Banco()->Digito() + QStringLiteral(" - ") + conta->Banco()->Nome() +
                    QStringLiteral(" / ") + conta->CodigoAgencia().trimmed() +
                    QStringLiteral(" / ") + conta->NumeroConta().trimmed() + u'-' +
                    conta->DigitoConta().trimmed());
    // The null test must come first, as the payer's call passes no beneficiary. Either the code or
    // its digit is enough for the line.
    if (ACedente && Informado(ACedente->CodigoCedente() + ACedente->DigitoCodigoCedente()))
        ALinhas.Add(QStringLiteral(" Código cedente  : ") + ACedente->CodigoCedente().trimmed() +
                    u'-' + ACedente->DigitoCodigoCedente().trimmed());
}

// Writes one title's block in the report's fixed order. The three helpers below skip a value that
// is not set, while lines added directly through ALinhas.Add bypass that test.
void LinhasTitulo(TStringList &ALinhas, const TblTitulo *ATitulo)
{
    auto texto = [&](const char *ARotulo, const QString &AValor) {
        if (Informado(AValor))
            ALinhas.Add(QString::fromUtf8(ARotulo) + AValor);
    };
    auto data = [&](const char *ARotulo, TDateTime AData) {
        if (AData != 0)
            ALinhas.Add(QString::fromUtf8(ARotulo) + DateToStr(AData));
    };
    auto valor = [&](const char *ARotulo, Currency AValor) {
        // A negative amount is skipped just like a zero one.
        if (AValor > Currency())
            ALinhas.Add(QString::fromUtf8(ARotulo) + Valor(AValor));
    };
    ALinhas.Add(QString());
    ALinhas.Add(QStringLiteral("Tipo ocorrência  : ") +
                orlex::banking::TextoOcorrencia(ATitulo->TipoOcorrencia()));
    texto("Motivo rejeição  : ", ATitulo->MotivoRejeicaoComando());
    texto("Seu número       : ", ATitulo->SeuNumero());
    // The digit is computed only for a title that has a nosso número. The calculation follows the
    // bank's rules and raises when a field does not fit, and nothing here catches that, so one
    // such title ends the whole report.
    if (Informado(ATitulo->NossoNumero())) {
        QString nossoNumero = ATitulo->NossoNumero();
        if (ATitulo->Cedente()->ContaBancaria()->ImprimirDigitoBoleto() == 1)
            nossoNumero += u'-' + ATitulo->CalcularDigitoNossoNumero();
        ALinhas.Add(QStringLiteral("Nosso número     : ") + nossoNumero);
    }
    texto("Carteira         : ", ATitulo->Carteira());
    texto("Número documento : ", ATitulo->NumeroDocumento());
    data("Data documento   : ", ATitulo->DataDocumento());
    data("Data vencimento  : ", ATitulo->DataVencimento());
    data("Data ocorrência  : ", ATitulo->DataOcorrencia());
    data("Data crédito     : ", ATitulo->DataCredito());
    // Added directly rather than through valor, so a document value of zero is still shown.
    ALinhas.Add(QStringLiteral("Valor documento  : ") + Valor(ATitulo->ValorDocumento()));
    valor("Despesa cobrança : ", ATitulo->ValorDespesaCobranca());
    data("Abatimento até   : ", ATitulo->DataAbatimento());
    valor("Valor abatimento : ", ATitulo->ValorAbatimento());
    // The date changes what the amount is called: with one, it prints as a discount per day up to
    // that date; without one, as a single discount. The interest below follows the same pattern.
    if (ATitulo->ValorDesconto() > Currency()) {
        if (ATitulo->DataDesconto() != 0) {
            data("Desconto até     : ", ATitulo->DataDesconto());
            valor("Vr. desconto/dia : ", ATitulo->ValorDesconto());
        } else {
            valor("Valor desconto   : ", ATitulo->ValorDesconto());
        }
    }
    if (ATitulo->ValorMoraJuros() > Currency()) {
        if (ATitulo->DataMoraJuros() != 0) {
            data("Juros a partir de: ", ATitulo->DataMoraJuros());
            valor("Valor juros/dia  : ", ATitulo->ValorMoraJuros());
        } else {
            valor("Valor mora/juros : ", ATitulo->ValorMoraJuros());
        }
    }
    valor("Outros acréscimos: ", ATitulo->ValorOutrosCreditos());
    valor("Valor IOF        : ", ATitulo->ValorIOF());
    // Shown only when the title has a credit date, and then even if the result is zero or
    // negative. A document of 100.00 with 2.00 of collection expense, 5.00 of discount and 1.50 of
    // interest gives 94.50. ValorOutrasDespesas is subtracted too, although no line of the report
    // shows it.
    if (ATitulo->DataCredito() != 0)
        ALinhas.Add(QStringLiteral("Valor do crédito : ") +
                    Valor(ATitulo->ValorDocumento() - ATitulo->ValorDespesaCobranca() -
                          ATitulo->ValorAbatimento() - ATitulo->ValorDesconto() +
                          ATitulo->ValorMoraJuros() + ATitulo->ValorOutrosCreditos() -
                          ATitulo->ValorOutrasDespesas()));
    data("Protestar em     : ", ATitulo->DataProtesto());
    data("Baixar em        : ", ATitulo->DataBaixa());
    ALinhas.Add(QStringLiteral("CEDENTE"));
    LinhasParte(ALinhas, ATitulo->Cedente(), ATitulo->Cedente());
    ALinhas.Add(QStringLiteral("SACADO"));
    LinhasParte(ALinhas, ATitulo->Sacado(), nullptr);
    if (Informado(ATitulo->Instrucoes()->Text())) {
        ALinhas.Add(QStringLiteral("<INSTRUÇÕES>     :"));
        // The instructions go in as one entry holding its own line breaks, so the list's count can
        // be lower than the number of printed lines.
        ALinhas.Add(ATitulo->Instrucoes()->Text());
    }
    ALinhas.Add(QString());
    ALinhas.Add(QString(80, u'-'));
}

} // namespace

// Builds a new list each time: the file's data between two rules of 80 signs, then a block for
// each title in list order. A batch without titles gives the heading alone.
std::unique_ptr<TStringList> TblCobranca::GerarRelatorio() const
{
    // Both tables follow the order of their enums, TLayoutArquivo and TTipoMovimento, whose values
    // index them below.
    static const char *const layouts[] = {"CNAB240", "CNAB400", "Outro"};
    static const char *const movimentos[] = {"Remessa", "Retorno", "Remessa - Teste",
                                             "Retorno - Teste", "Outro"};
    auto relatorio = std::make_unique<TStringList>();
    relatorio->Add(QString(80, u'='));
    relatorio->Add(QString());
    relatorio->Add(QStringLiteral("Nome do arquivo  : ") + FNomeArquivo);
    relatorio->Add(QStringLiteral("Número do arquivo: ") + QString::number(FNumeroArquivo));
    relatorio->Add(QStringLiteral("Data do arquivo  : ") + DateTimeToStr(FDataArquivo));
    // The clamp keeps an out-of-range value inside the table: 7 would print as "Outro" and -1 as
    // "CNAB240".
    relatorio->Add(QStringLiteral("Layout do arquivo: ") +
                   QLatin1String(layouts[std::clamp(int(FLayoutArquivo), 0, 2)]));
    relatorio->Add(QStringLiteral("Tipo de movimento: ") +
                   QLatin1String(movimentos[std::clamp(int(FTipoMovimento), 0, 4)]));
    relatorio->Add(QString());
    relatorio->Add(QString(80, u'='));
    for (int i = 0; i < FTitulos->Count(); ++i)
        LinhasTitulo(*relatorio, FTitulos->GetItem(i));
    return relatorio;
}

namespace orlex::banking {

// Declared [[noreturn]], so a bank's function can end with this call and give no result of its
// own.
void RecusaRemessa(const QString &ACodigo, const QString &ANome)
{
    throw Exception(
        QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
            .arg(ACodigo, ANome));
}

// AMensagemRemessa changes only the wording, from "retorno" to "remessa"; the call raises either
// way.
void RecusaRetorno(const QString &ACodigo, const QString &ANome, bool AMensagemRemessa)
{
    const QString mensagem =
        AMensagemRemessa
            ? QStringLiteral("Processamento de arquivo remessa não está disponível para o banco "
                             "%1 - %2")
            : QStringLiteral("Processamento de arquivo retorno não está disponível para o banco "
                             "%1 - %2");
    // Both values go in with a single arg call, so a "%2" inside the code would not be replaced by
    // the name.
    throw Exception(mensagem.arg(ACodigo, ANome));
}

} // namespace orlex::banking
