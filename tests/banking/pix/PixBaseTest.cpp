// The PIX library's ground and the client component without a network: the key classifier and
// document checks, the recipient's normalising setters, query lists, identifiers, the component's
// BR Codes with their refusals, the trace log, the two-way link and the configuration of a pair.
#include "banking/pix/PixBRCode.h"
#include "banking/pix/PixCDPSPItau.h"

#include "platform/rtl/DateUtils.h"
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// The expected kinds show that the classifier does more than look at the shape of a text: a CPF or
// CNPJ with wrong check digits has the right length and still gives tchNenhuma.
TEST(PixChaveTest, TheClassifierTellsEveryKindOfKey)
{
    // Many refused rows differ from an accepted one in a single detail, so a failing row points at
    // the rule that changed. For 111444777 the first weighted sum is 162, which leaves 8 when
    // divided by 11, so the digit is 11 - 8 = 3; the second sum is 204, which leaves 6, so the
    // digit is 5. The ending 35 is therefore accepted and 36 refused.
    const struct {
        const char *chave;
        TPIXTipoChave tipo;
    } casos[] = {
        {"11144477735", tchCPF},
        {" 11144477735 ", tchCPF},
        {"11144477736", tchNenhuma}, // check digits
        {"11111111111", tchNenhuma}, // repeated digits
        {"11222333000181", tchCNPJ},
        {"11222333000182", tchNenhuma},
        {"+5511987654321", tchCelular},
        {"+551198765432", tchNenhuma},  // 13 characters
        {"+5411987654321", tchNenhuma}, // not +55
        {"fulano@banco.com.br", tchEmail},
        {"fulano@", tchNenhuma},
        {"a b@banco.com", tchNenhuma},
        {"a@@banco.com", tchNenhuma},
        {"123e4567-e12b-12d1-a456-426655440000", tchAleatoria},
        {"123E4567-E12B-12D1-A456-426655440000", tchAleatoria},
        {"123e4567e12b12d1a456426655440000", tchNenhuma},
        {"123e4567-e12b-12d1-a456-42665544000g", tchNenhuma},
        {"", tchNenhuma},
    };
    // The key is printed on failure because one assertion line serves the whole table; a failure
    // with no key after it is the empty row.
    for (const auto &c : casos)
        EXPECT_EQ(DetectarTipoChave(QString::fromUtf8(c.chave)), c.tipo) << c.chave;
}

TEST(PixChaveTest, StatesTextsAndIdentifiers)
{
    // ValidarUF returns the error text, so an empty result means the state was accepted. The match
    // is case-sensitive: "SP" passes and "sp" does not.
    EXPECT_TRUE(ValidarUF(QStringLiteral("SP")).isEmpty());
    EXPECT_TRUE(ValidarUF(QStringLiteral("DF")).isEmpty());
    EXPECT_EQ(ValidarUF(QStringLiteral("XX")), QStringLiteral("UF inválida: XX"));
    EXPECT_FALSE(ValidarUF(QStringLiteral("sp")).isEmpty());
    EXPECT_EQ(RemoverAcentos(QStringLiteral("São João, Ção à Ü")),
              QStringLiteral("Sao Joao, Cao a U"));
    EXPECT_EQ(ApenasNumeros(QStringLiteral("01.310-100")), QStringLiteral("01310100"));

    // The anchors make the pattern cover the whole identifier: exactly 32 hexadecimal digits in
    // capitals, with no braces or hyphens.
    const QString txid = CriarTxId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(txid).hasMatch())
        << txid.toStdString();
    // Two calls in a row must differ, because the txid ends the path of a charge request and a
    // repeated one would address the earlier charge.
    EXPECT_NE(CriarTxId(), txid);
    // The 36 characters between the braces are 32 hexadecimal digits and four hyphens. The pattern
    // checks length and alphabet, not where the hyphens stand.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$"))
                    .match(CriarGUIDTexto())
                    .hasMatch());

    // The text has a decimal point whatever the input used, and no padding zeros: 1234,5 gives
    // 1234.5, ten gives 10 and one cent gives 0.01. The amount inside a BR Code is written
    // differently, with two decimals.
    EXPECT_EQ(ValorDecimalTexto(Currency::Parse(QStringLiteral("1234,5"))),
              QStringLiteral("1234.5"));
    EXPECT_EQ(ValorDecimalTexto(Currency(10)), QStringLiteral("10"));
    EXPECT_EQ(ValorDecimalTexto(Currency::FromCents(1)), QStringLiteral("0.01"));
}

TEST(PixRecebedorTest, SettersNormaliseAndRefuse)
{
    TPixRecebedor recebedor;
    // Outer spaces go before the cut, otherwise the two leading ones would use up part of the
    // limit. What remains loses its accents and is cut to 25 characters, which ends it at "Pesc".
    recebedor.SetNome(QStringLiteral("  Açougue São João dos Pescadores Ltda  "));
    EXPECT_EQ(recebedor.Nome(), QStringLiteral("Acougue Sao Joao dos Pesc"));
    // The city follows the same steps with a limit of 15 characters, so "Ribeirao das Neves" stops
    // after "Ne".
    recebedor.SetCidade(QStringLiteral("Ribeirão das Neves"));
    EXPECT_EQ(recebedor.Cidade(), QStringLiteral("Ribeirao das Ne"));
    recebedor.SetCEP(QStringLiteral("01310-100"));
    EXPECT_EQ(recebedor.CEP(), QStringLiteral("01310100"));
    // The state is trimmed before it is checked, so " MG " is accepted although the two-letter
    // list has no spaces.
    recebedor.SetUF(QStringLiteral(" MG "));
    EXPECT_EQ(recebedor.UF(), QStringLiteral("MG"));
    // An empty state is no error: it clears the field, unlike an unknown one, which throws.
    recebedor.SetUF(QString());
    EXPECT_TRUE(recebedor.UF().isEmpty());
    // The try block is used instead of EXPECT_THROW so that the message can be compared.
    // ADD_FAILURE records the missing exception without throwing, so the test goes on.
    try {
        recebedor.SetUF(QStringLiteral("ZZ"));
        ADD_FAILURE() << "ZZ was taken for a state";
    } catch (const EPixException &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("UF inválida: ZZ"));
    }

    // Zero is accepted although the error message gives 0100-9999 as the range: it is the value of
    // an unset category, which Clear also restores. The other values include both ends of the
    // range.
    for (const int aceito : {0, 100, 5411, 9999})
        EXPECT_NO_THROW(recebedor.SetCodCategoriaComerciante(aceito)) << aceito;
    // 99 and 10000 lie one step outside the range. Since 0 is valid, -1 makes sure that the
    // exception for zero does not open the way to negative numbers.
    for (const int recusado : {99, -1, 10000}) {
        try {
            recebedor.SetCodCategoriaComerciante(recusado);
            ADD_FAILURE() << recusado;
        } catch (const EPixException &erro) {
            EXPECT_EQ(erro.Message(), QStringLiteral("MCC fora da Faixa, 0100-9999"));
        }
    }
    recebedor.Clear();
    EXPECT_TRUE(recebedor.Nome().isEmpty() && recebedor.Cidade().isEmpty() &&
                recebedor.CEP().isEmpty());
    EXPECT_EQ(recebedor.CodCategoriaComerciante(), 0);
}

TEST(PixQueryParamsTest, EncodesAndDecodesEachPart)
{
    TPixQueryParams params;
    params.Add(QStringLiteral("status_code=201"));
    params.Add(QStringLiteral("inicio=2024-01-01T00:00:00Z"));
    // Only the first "=" separates name and value. The later "&" and "=" belong to the value and
    // must be escaped, or a reader would see another parameter.
    params.Add(QStringLiteral("texto=a b&c=d"));
    // An entry without "=" has no name to send, so it is left out of the URL and raises no error.
    params.Add(QStringLiteral("sem nome"));
    EXPECT_EQ(
        params.AsURL(),
        QStringLiteral("status_code=201&inicio=2024-01-01T00%3A00%3A00Z&texto=a%20b%26c%3Dd"));

    TPixQueryParams lidos;
    // The text is trimmed, its leading "?" dropped, and it is split before the parts are decoded.
    // Decoding first would turn %26 and %3D into separators and give three entries (texto, c, x)
    // instead of two.
    lidos.SetAsURL(QStringLiteral("  ?texto=a%20b%26c%3Dd&x=1  "));
    ASSERT_EQ(lidos.Count(), 2);
    EXPECT_EQ(lidos.Values(QStringLiteral("texto")), QStringLiteral("a b&c=d"));
    EXPECT_EQ(lidos.Values(QStringLiteral("x")), QStringLiteral("1"));
    // Setting a new URL replaces the earlier list, so an empty text leaves no entries behind.
    lidos.SetAsURL(QString());
    EXPECT_EQ(lidos.Count(), 0);
    EXPECT_TRUE(lidos.AsURL().isEmpty());
}

TEST(PixValorEmbaralhadoTest, GivesBackWhatWasStored)
{
    TPixValorEmbaralhado valor;
    // The result of SetValor tells whether the stored value changed, not whether the call
    // succeeded. That is why storing the same text again returns false below, and why emptying it
    // returns true.
    EXPECT_TRUE(valor.SetValor(QStringLiteral("s3gr3d0-çã")));
    EXPECT_EQ(valor.Valor(), QStringLiteral("s3gr3d0-çã"));
    EXPECT_FALSE(valor.SetValor(QStringLiteral("s3gr3d0-çã")));
    EXPECT_TRUE(valor.SetValor(QString()));
    EXPECT_TRUE(valor.Valor().isEmpty());
}

// Collects the lines the component offers to QuandoGravarLog.
struct TLinhas {
    QStringList Linhas;
    void Ligar(TPixCDLoc &APixCD)
    {
        // The handler keeps a pointer to this object, so the object must stay at its address for
        // as long as the component can still log. A copy made afterwards would receive no lines.
        APixCD.QuandoGravarLog = [this](const QString &linha, bool &) { Linhas << linha; };
    }
};

TEST(PixCDLocTest, StaticCodesReportEveryMissingPiece)
{
    TPixCDLoc pixCD;
    TLinhas log;
    log.Ligar(pixCD);
    // Turns a refusal into its message and an accepted call into an empty text, so each case below
    // is a single comparison.
    const auto mensagem = [&pixCD](const QString &chave) {
        try {
            pixCD.GerarQRCodeEstatico(chave, Currency(10));
        } catch (const EPixException &erro) {
            return erro.Message();
        }
        return QString();
    };
    // The checks do not stop at the first problem: one exception carries a line for each, ended by
    // CR LF, in a fixed order. An empty key yields two lines, since it is both missing and
    // invalid.
    EXPECT_EQ(
        mensagem(QString()),
        QStringLiteral("Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"
                       "Chave Pix não informada\r\nChave Pix inválida\r\n"));
    pixCD.Recebedor()->SetNome(QStringLiteral("Loja"));
    pixCD.Recebedor()->SetCidade(QStringLiteral("Recife"));
    EXPECT_EQ(mensagem(QStringLiteral("nao-e-chave")), QStringLiteral("Chave Pix inválida\r\n"));
    // A refusal is also logged, with the exception's class name in front and the message's own
    // line break kept.
    EXPECT_TRUE(log.Linhas.contains(QStringLiteral("EPixException: Chave Pix inválida\r\n")));

    const QString payload = pixCD.GerarQRCodeEstatico(
        QStringLiteral("fulano@banco.com.br"), Currency::Parse(QStringLiteral("1234,5")),
        QStringLiteral("Pedido 9"), QStringLiteral("PED9"));
    EXPECT_TRUE(log.Linhas.contains(
        QStringLiteral("GerarQRCodeEstatico( 1234.5, fulano@banco.com.br, Pedido 9, PED9 )")));
    // The finished payload gets a log line of its own, indented by three spaces, after the line
    // with the arguments.
    EXPECT_TRUE(log.Linhas.contains(QStringLiteral("   ") + payload));
    const TPixBRCode lido = TPixBRCode::Ler(payload);
    // The same amount appears as 1234.5 in the log and as 1234.50 in the code, because the BR Code
    // field has two decimals.
    EXPECT_EQ(lido.Valor(), QStringLiteral("1234.50"));
    EXPECT_EQ(lido.TxId(), QStringLiteral("PED9"));

    // The key of the linked PSP, and no PSP at all.
    try {
        // This overload receives no key and has to take it from the linked PSP, so without a link
        // it must refuse before building anything.
        pixCD.GerarQRCodeEstatico(Currency(1));
        ADD_FAILURE() << "a code without PSP";
    } catch (const EPixException &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("Componente PSP não atribuido"));
    }
    EXPECT_EQ(log.Linhas.last(), QStringLiteral("EPixException: Componente PSP não atribuido"));
}

TEST(PixCDLocTest, DynamicCodesCarryNeitherTxidNorAZeroAmount)
{
    TPixCDLoc pixCD;
    TLinhas log;
    log.Ligar(pixCD);
    pixCD.Recebedor()->SetNome(QStringLiteral("Comércio Ávila"));
    pixCD.Recebedor()->SetCidade(QStringLiteral("Goiânia"));
    const QString payload = pixCD.GerarQRCodeDinamico(QStringLiteral("pix.banco.test/qr/v2/9f1c"));
    // Arguments that were not given are left out of the trace, which is why only the URL stands
    // between the parentheses.
    EXPECT_EQ(log.Linhas.first(),
              QStringLiteral("GerarQRCodeDinamico( pix.banco.test/qr/v2/9f1c )"));
    const TPixBRCode lido = TPixBRCode::Ler(payload);
    EXPECT_TRUE(lido.Valor().isEmpty());
    // The txid field is present even without an identifier and holds the placeholder "***"; the
    // amount, in contrast, is simply absent.
    EXPECT_EQ(lido.TxId(), QStringLiteral("***"));
    EXPECT_EQ(lido.URL(), QStringLiteral("pix.banco.test/qr/v2/9f1c"));
    EXPECT_EQ(lido.NomeRecebedor(), QStringLiteral("Comercio Avila"));

    // With txid and amount given, the trace lists all three arguments; 150 cents appear as 1.5.
    // The payload itself is not examined here.
    pixCD.GerarQRCodeDinamico(QStringLiteral("pix.banco.test/qr/v2/9f1c"), QStringLiteral("TX1"),
                              Currency::FromCents(150));
    EXPECT_TRUE(log.Linhas.contains(
        QStringLiteral("GerarQRCodeDinamico( pix.banco.test/qr/v2/9f1c, TX1, 1.5 )")));

    // Dynamic codes need the recipient's data as static ones do: a missing city stops the
    // generation even with a valid URL.
    pixCD.Recebedor()->SetCidade(QString());
    EXPECT_THROW(pixCD.GerarQRCodeDinamico(QStringLiteral("x.test/1")), EPixException);
}

// The file, made by the first line, is its owner's only (the umask of 022 would leave it
// readable by everyone).
TEST(PixCDLocTest, TraceFileTakesTheLinesOfItsLevel)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pix.log"));
    // The umask belongs to the whole process, so the previous value is kept and put back for the
    // tests that follow.
    const mode_t umaskAnterior = umask(022);
    // A fixed clock makes the time stamp predictable. The last argument is 45 milliseconds,
    // written with three digits as 045.
    SetNowForTests(EncodeDateTime(2024, 3, 5, 14, 7, 9, 45));
    {
        TPixCDLoc pixCD;
        pixCD.Recebedor()->SetNome(QStringLiteral("Padaria"));
        pixCD.Recebedor()->SetCidade(QStringLiteral("São Luís"));
        pixCD.GerarQRCodeDinamico(QStringLiteral("x.test/1")); // no file: nothing written
        EXPECT_FALSE(QFile::exists(arquivo));
        pixCD.SetArqLOG(arquivo);
        // No level has been set yet, and the default lets level 1 through but not level 2. After
        // SetNivelLog(0) even level 1 is dropped, so of these three calls only the middle one
        // reaches the file.
        pixCD.RegistrarLog(QStringLiteral("nível dois"), 2);
        pixCD.RegistrarLog(QStringLiteral("Padaria ação"), 1);
        pixCD.SetNivelLog(0);
        pixCD.RegistrarLog(QStringLiteral("nada"), 1);
    }
    // Clock and umask are restored before the first ASSERT, because a failing ASSERT leaves the
    // function at once and would pass both on to later tests.
    SetNowForTests(std::nullopt);
    umask(umaskAnterior);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(arquivo).constData(), &info), 0);
    // The mask keeps only the permission bits. Under this umask a file created with the usual 0666
    // would end as 0644, so 0600 shows that the code restricts it itself.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile file(arquivo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is stored with one byte per character: ç is E7 and ã is E3, where UTF-8 would take
    // two bytes each. Lines end in CR LF on every platform.
    EXPECT_EQ(file.readAll(), QByteArray("05/03/24 14:07:09:045 - Padaria a\xe7\xe3o\r\n"));
}

namespace {

// The program's error output while it lives.
struct TAvisos {
    // Qt takes a plain function as message handler, so the lambda cannot capture and finds its
    // list through this static pointer. Only one object of this type may therefore live at a time.
    static inline QStringList *Vistos = nullptr;
    QStringList Linhas;
    QtMessageHandler Anterior;
    TAvisos()
    {
        // The pointer is set before the handler is installed, and the destructor works in reverse
        // order, so the handler does not run with a null pointer.
        Vistos = &Linhas;
        Anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                             const QString &texto) { Vistos->append(texto); });
    }
    ~TAvisos()
    {
        qInstallMessageHandler(Anterior);
        Vistos = nullptr;
    }
};

} // namespace

// A line the trace file cannot take fails nothing, leaves no part of itself in the file and is
// said once on the error output, until a line is written again (it was lost in silence, and a
// line cut short stayed in the trace).
TEST(PixCDLocTest, ATraceLineThatCannotBeWrittenFailsNothingAndIsSaidOnce)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pix.log"));
    SetNowForTests(EncodeDateTime(2024, 3, 5, 14, 7, 9, 45));
    TAvisos avisos;
    TPixCDLoc pixCD;
    pixCD.SetArqLOG(arquivo);
    pixCD.RegistrarLog(QStringLiteral("primeira"));
    // These 34 bytes are in the file before the limit applies. They serve both to work out the
    // limit and to check the final content.
    const QByteArray primeira = "05/03/24 14:07:09:045 - primeira\r\n";
    // The limit is 34 + 10 = 44 bytes, so the next line could be written only in part: its time
    // stamp and separator alone take 24 bytes. That leaves room for a fragment, which the
    // component has to remove again.
    const QString cheio = orlex::test::UnderFileSizeLimit(primeira.size() + 10, [&] {
        for (int i = 0; i < 3; ++i)
            pixCD.RegistrarLog(QStringLiteral("uma linha longa demais para o espaço que resta"));
        // This text is returned only if none of the three calls threw, so comparing it below
        // proves that a full trace does not disturb the caller.
        return QStringLiteral("sem exceção");
    });
    EXPECT_EQ(cheio, QStringLiteral("sem exceção"));
    const QString aviso =
        QStringLiteral("Não foi possível gravar o arquivo de trace \"%1\": o arquivo passou do "
                       "tamanho máximo que um arquivo pode ter")
            .arg(arquivo);
    // Three lines were lost, but a single warning is expected: repeated failures stay silent after
    // the first.
    EXPECT_EQ(avisos.Linhas, QStringList{aviso});
    // Written without the limit, this line succeeds and makes the component ready to warn again;
    // the next failure therefore adds a second, identical warning.
    pixCD.RegistrarLog(QStringLiteral("segunda"));
    orlex::test::UnderFileSizeLimit(primeira.size() + 10, [&] {
        pixCD.RegistrarLog(QStringLiteral("mais uma longa demais"));
        return QString();
    });
    EXPECT_EQ(avisos.Linhas, (QStringList{aviso, aviso}));
    // The real clock returns before the ASSERT below, which could otherwise end the test with the
    // fixed time still in force.
    SetNowForTests(std::nullopt);
    QFile file(arquivo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the two complete lines may remain. Any fragment of the four failed writes would stand
    // between or after them.
    EXPECT_EQ(file.readAll(), primeira + "05/03/24 14:07:09:045 - segunda\r\n");

    // A folder that does not exist (the trace never makes it) is said once too.
    TPixCDLoc outro;
    // The last write of the first component failed and was already reported, yet this one still
    // warns: the silence is not shared between the two.
    outro.SetArqLOG(pasta.filePath(QStringLiteral("falta/pix.log")));
    outro.RegistrarLog(QStringLiteral("a"));
    outro.RegistrarLog(QStringLiteral("b"));
    ASSERT_EQ(avisos.Linhas.size(), 3);
    // Only the beginning is compared; the reason that follows the colon is left open.
    EXPECT_TRUE(avisos.Linhas[2].startsWith(
        QStringLiteral("Não foi possível gravar o arquivo de trace \"%1\": ")
            .arg(pasta.filePath(QStringLiteral("falta/pix.log")))));
}

TEST(PixCDLocTest, LinksFollowBothSidesAndDestruction)
{
    // Declared before the component so that it is destroyed after it, since the component's
    // handler points into this object.
    TLinhas log;
    auto pixCD = std::make_unique<TPixCDLoc>();
    log.Ligar(*pixCD);
    auto psp = std::make_unique<TPixCDPSPItau>();
    psp->SetName(QStringLiteral("PSPItau1"));
    pixCD->SetPSP(psp.get());
    EXPECT_EQ(psp->PixCD(), pixCD.get());
    EXPECT_EQ(log.Linhas.last(), QStringLiteral("Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau1"));

    TPixCDPSPItau outro;
    // The link can be made from either side and replaces the earlier one completely: the first PSP
    // must lose its pointer too, or it would go on using a component that no longer knows it.
    outro.SetPixCD(pixCD.get());
    EXPECT_EQ(pixCD->PSP(), &outro);
    EXPECT_EQ(psp->PixCD(), nullptr);
    // The same replacement, this time started from the component.
    pixCD->SetPSP(psp.get());
    EXPECT_EQ(outro.PixCD(), nullptr);

    // Destroying a PSP must clear the component's pointer, which would otherwise dangle. The
    // removal is logged with the same class and name as the assignment.
    psp.reset();
    EXPECT_EQ(pixCD->PSP(), nullptr);
    EXPECT_EQ(log.Linhas.last(), QStringLiteral("Removendo PSP: TPixCDPSPItau, Nome: PSPItau1"));

    // The component going first leaves the PSP without it.
    outro.SetPixCD(pixCD.get());
    pixCD.reset();
    EXPECT_EQ(outro.PixCD(), nullptr);
}

TEST(PixCDPSPTest, KeysAndCredentialsAsTheBankPSPKeepsThem)
{
    TPixCDPSPItau psp;
    try {
        psp.SetChavePIX(QStringLiteral("xyz"));
        ADD_FAILURE() << "xyz was taken for a key";
    } catch (const EPixException &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("Chave Inválida: xyz"));
    }
    // The key is trimmed before it is classified, and its kind is kept along with it, so TipoChave
    // needs no separate call.
    psp.SetChavePIX(QStringLiteral(" 11222333000181 "));
    EXPECT_EQ(psp.ChavePIX(), QStringLiteral("11222333000181"));
    EXPECT_EQ(psp.TipoChave(), tchCNPJ);

    // The base authentication only marks the PSP; a client secret of the same value keeps it.
    TPixCDLoc pixCD;
    pixCD.SetPSP(&psp);
    // The handler supplies the token and its expiry. TDateTime counts in days, so Now() + 1 is
    // valid for one day.
    psp.OnAntesAutenticar = [](QString &token, TDateTime &validade) {
        token = QStringLiteral("manual");
        validade = Now() + 1;
    };
    psp.SetClientSecret(QStringLiteral("segredo"));
    psp.VerificarAutenticacao();
    EXPECT_TRUE(psp.Autenticado());
    psp.SetClientSecret(QStringLiteral("segredo"));
    EXPECT_TRUE(psp.Autenticado());
    // A different client ID makes the current authentication worthless, so the PSP has to forget
    // it; the unchanged secret above did not.
    psp.SetClientID(QStringLiteral("outro-cliente"));
    EXPECT_FALSE(psp.Autenticado());
    EXPECT_EQ(psp.ClientID(), QStringLiteral("outro-cliente"));

    psp.SetArquivoCertificado(QStringLiteral("  /cert/cliente.pem "));
    EXPECT_EQ(psp.ArquivoCertificado(), QStringLiteral("/cert/cliente.pem"));
    // A certificate comes either from a file or from content held in memory. Setting the content
    // clears the path, so the two cannot contradict each other; the PFX pair below behaves the
    // same.
    psp.SetCertificado("-----BEGIN CERTIFICATE-----");
    EXPECT_TRUE(psp.ArquivoCertificado().isEmpty());
    psp.SetArquivoPFX(QStringLiteral("a.pfx"));
    psp.SetPFX("dados");
    EXPECT_TRUE(psp.ArquivoPFX().isEmpty());
}

TEST(PixCDPSPTest, ConfigurationLinksOnlyBank341)
{
    TConfiguracaoPix configuracao;
    configuracao.ChavePIX = QStringLiteral("fulano@banco.com.br");
    configuracao.RecebedorNome = QStringLiteral("Distribuidora Ótima");
    configuracao.RecebedorCidade = QStringLiteral("Belém");
    configuracao.RecebedorCEP = QStringLiteral("66010-000");
    configuracao.RecebedorUF = QStringLiteral("PA");
    configuracao.Ambiente = 1;
    configuracao.TimeOut = 5000;
    configuracao.CodigoBanco = 1;
    configuracao.ClientID = QStringLiteral("id");
    configuracao.ClientSecret = QStringLiteral("segredo");

    TPixCDPSPItau psp;
    TPixCDLoc pixCD;
    // The return value tells only whether the PSP was linked. With bank 1 it is false, yet
    // recipient, environment and timeout have already been applied to the component, as the lines
    // below show.
    EXPECT_FALSE(ConfigurarPixCDLoc(configuracao, &pixCD, &psp));
    EXPECT_EQ(pixCD.PSP(), nullptr);
    EXPECT_EQ(pixCD.Recebedor()->Nome(), QStringLiteral("Distribuidora Otima"));
    EXPECT_EQ(pixCD.Recebedor()->CEP(), QStringLiteral("66010000"));
    EXPECT_EQ(pixCD.Ambiente(), ambProducao);
    EXPECT_EQ(pixCD.TimeOut(), 5000);

    // The same objects are configured again; only the bank code differs, so the link and the PSP's
    // data depend on it alone.
    configuracao.CodigoBanco = 341;
    EXPECT_TRUE(ConfigurarPixCDLoc(configuracao, &pixCD, &psp));
    EXPECT_EQ(pixCD.PSP(), &psp);
    EXPECT_EQ(psp.TipoChave(), tchEmail);
    EXPECT_EQ(psp.ClientSecret(), QStringLiteral("segredo"));

    // An invalid state is an error and not a refusal by bank, so it is thrown instead of being
    // returned as false.
    configuracao.RecebedorUF = QStringLiteral("PX");
    EXPECT_THROW(ConfigurarPixCDLoc(configuracao, &pixCD, &psp), EPixException);
    // The valid state is put back so that the second exception can only come from the environment
    // number 7.
    configuracao.RecebedorUF = QStringLiteral("PA");
    configuracao.Ambiente = 7;
    EXPECT_THROW(ConfigurarPixCDLoc(configuracao, &pixCD, &psp), EPixException);
}

// What needs no request: an empty location id, and a PSP whose base URL is not implemented.
TEST(PixCDPSPTest, RequestsThatNeverLeave)
{
    TPixCDLoc pixCD;
    TPixCDPSP base;
    pixCD.SetPSP(&base);
    // The empty id is caught before any URL is built; otherwise this base class would throw, as it
    // does in the next step.
    EXPECT_FALSE(base.epLoc()->ConsultarLocation(QString()));
    try {
        base.epLoc()->CriarLocation(QStringLiteral("TX"));
        ADD_FAILURE() << "the base PSP built a URL";
    } catch (const EPixHttpException &erro) {
        EXPECT_EQ(erro.Message(),
                  QStringLiteral("Método ObterURLAmbiente não implementado na Classe TPixCDPSP"));
    }

    // This PSP has no component linked to it, and its endpoint refuses to work. An endpoint
    // without any PSP is refused even earlier, in its constructor.
    TPixCDPSP solto;
    EXPECT_THROW(solto.epLoc()->CriarLocation(QStringLiteral("TX")), EPixException);
    EXPECT_THROW(TPixEndPointLoc(nullptr), EPixException);
}

} // namespace
