// The cheque reader: a packet or typed line read into the cheque's fields, the settings row
// on the port, and the reader of a screen configured from the database and reading packets from
// a socat pseudo-terminal pair as the device sends them.
#include "collection/U_LeitorCheque.h"
#include "tests/collection/CustodiaTestDatabase.h"
#include "tests/support/ParSerial.h"
#include "tests/support/UiTest.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The code is the 30 digits left when the separators are dropped: 23712345, 0180000125 and
// 000123456789 run together. The other fields are cut from it by position, so a change to one
// field's length moves those after it.
TEST(LeCodigoCheque, ReadsTheFieldsOfTheCode)
{
    // Field 1 (8), field 2 (10), field 3 (12), as the reader sends them between "<" and ":".
    const TLeituraCheque l = LeCodigoCheque(QStringLiteral("23712345<0180000125>000123456789"));
    // Counted from 1 in this code, digits 1-3 give the bank 237, 4-7 the branch 1234 and 12-17 the
    // cheque number 000012. Digits 8 and 18 (both 5 here) belong to none of the fields checked.
    // Leading zeros stay because the fields are text.
    EXPECT_EQ(l.Codigo, QStringLiteral("237123450180000125000123456789"));
    EXPECT_EQ(l.Banco, QStringLiteral("237"));
    EXPECT_EQ(l.Agencia, QStringLiteral("1234"));
    EXPECT_EQ(l.NumeroCheque, QStringLiteral("000012"));
    EXPECT_EQ(l.Conta, QStringLiteral("345678")); // 24-29: the last six of the account 0012345678
    // A typed line with every separator (34 characters) is the same code.
    EXPECT_EQ(LeCodigoCheque(QStringLiteral("<23712345<0180000125>000123456789:")).Codigo,
              l.Codigo);
}

TEST(LeCodigoCheque, RefusesWhatIsNotAThirtyDigitCode)
{
    // The cases cover no input, one digit too few, one too many, and the right length with a
    // letter or a blank in place of a digit. The last two show that counting characters is not
    // enough.
    for (const char *pacote :
         {"", "23712345<0180000125>00012345678", // 29
          "23712345<0180000125>0001234567890",   // 31
          "2371234X<0180000125>000123456789", "237 2345<0180000125>000123456789"}) {
        SCOPED_TRACE(pacote);
        try {
            LeCodigoCheque(QString::fromLatin1(pacote));
            // Reached when no exception came. The failure is not fatal, so the remaining packets
            // are still tried, and the trace above names the one at fault.
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Erro na leitura do cheque!"));
        }
    }
}

TEST(AplicaParametrosLeitor, MapsTheStoredSettings)
{
    // The numeric settings are QVariant because a stored column can be null, as in the last case,
    // and because stop bits can be the fraction 1.5.
    struct Caso {
        QVariant velocidade, dados, parada;
        const char *paridade, *fluxo;
        TBaudRate b;
        TDataBits d;
        TStopBits s;
        TParityBits p;
        TFlowControl f;
    } casos[] = {
        {9600, 8, 1, "Nenhum", "Hardware", TBaudRate::br9600, TDataBits::dbEight,
         TStopBits::sbOneStopBit, TParityBits::prNone, TFlowControl::fcHardware},
        {38400, 5, 1.5, "Par", "Software", TBaudRate::br38400, TDataBits::dbFive,
         TStopBits::sbOne5StopBits, TParityBits::prEven, TFlowControl::fcSoftware},
        // Values outside the lists keep the defaults; stop bits other than 1 and 1.5 are two;
        // parity texts are exact ("par" is space).
        {1200, 9, 2, "par", "x", TBaudRate::br2400, TDataBits::dbSeven, TStopBits::sbTwoStopBits,
         TParityBits::prSpace, TFlowControl::fcNone},
        {QVariant(), QVariant(), 0, "Marca", "Nenhum", TBaudRate::br2400, TDataBits::dbSeven,
         TStopBits::sbTwoStopBits, TParityBits::prMark, TFlowControl::fcNone},
    };
    for (const Caso &c : casos) {
        TComPort porta;
        // The defaults go in before the settings. A value that AplicaParametrosLeitor does not
        // recognise then leaves 2400 baud and seven data bits, which the last two cases expect.
        // The port is new for each case, so no setting carries over from the one before.
        PortaPadraoLeitor(&porta);
        TParametrosLeitor p;
        p.Porta = QStringLiteral("ttyS1");
        p.Velocidade = c.velocidade;
        p.BitsDados = c.dados;
        p.BitsParada = c.parada;
        p.Paridade = QString::fromUtf8(c.paridade);
        p.ControleFluxo = QString::fromUtf8(c.fluxo);
        AplicaParametrosLeitor(&porta, p);
        EXPECT_EQ(porta.Port(), QStringLiteral("ttyS1"));
        EXPECT_EQ(porta.BaudRate(), c.b);
        EXPECT_EQ(porta.DataBits(), c.d);
        EXPECT_EQ(porta.StopBits(), c.s);
        EXPECT_EQ(porta.Parity(), c.p);
        EXPECT_EQ(porta.FlowControl(), c.f);
    }
    // This port skips PortaPadraoLeitor and gets a parity alone, so nothing but the parity is
    // checked. The accented capital is part of the text to match.
    TComPort porta;
    TParametrosLeitor p;
    p.Paridade = QStringLiteral("Ímpar");
    AplicaParametrosLeitor(&porta, p);
    EXPECT_EQ(porta.Parity(), TParityBits::prOdd);
}

class LeitorChequeTest : public TCustodiaTestDatabase {
protected:
    bool DadosBase() const override { return false; }
    void SetUp() override
    {
        orlex::test::EnsureApplication(); // the port reads in the event loop
        TCustodiaTestDatabase::SetUp();
        // Company 1 and the workstation set below are the key of the row that Parametros stores.
        // Change one side without the other and Configura finds no settings.
        FConexao->Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz')"));
        FConexao->Context().Empresa = 1;
        FConexao->Context().Workstation = QStringLiteral("caixa01"); // stored in capitals
    }
    // Call this before Configura, which reads the row. Speed, data bits and the rest are fixed, so
    // the tests vary the reader type and the device path alone.
    void Parametros(const QString &tipo, const QString &porta)
    {
        auto stmt = FConexao->Prepare(QStringLiteral(
            "INSERT INTO ORLEX_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, "
            "PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, "
            "PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) "
            "VALUES (1, 'CAIXA01', :tipo, :porta, 9600, 8, 1, 'Nenhum', 'Nenhum')"));
        stmt->Bind(QStringLiteral("tipo"), tipo);
        stmt->Bind(QStringLiteral("porta"), porta);
        stmt->Step();
    }
};

// Configura runs twice on one reader: first with no row, which leaves the type empty, then with
// type "L". The second path names a device that cannot be opened; with type "S" the same path
// brings up a message in the next test, so an empty dialog list shows that the port was not tried.
TEST_F(LeitorChequeTest, WithoutASerialReaderNoPortOpensAndNothingIsShown)
{
    TLeitorCheque leitor(nullptr);
    leitor.Configura();
    EXPECT_EQ(leitor.TipoLeitor(), QString());
    Parametros(QStringLiteral("L"), QStringLiteral("/dev/orlex-nenhum-leitor"));
    leitor.Configura();
    EXPECT_EQ(leitor.TipoLeitor(), QStringLiteral("L"));
    EXPECT_FALSE(leitor.Porta()->Connected());
    EXPECT_TRUE(FDialogos.empty());
}

TEST_F(LeitorChequeTest, APortThatCannotOpenShowsTheConfigurationMessage)
{
    Parametros(QStringLiteral("S"), QStringLiteral("/dev/orlex-nenhum-leitor"));
    TLeitorCheque leitor(nullptr);
    leitor.Configura();
    EXPECT_FALSE(leitor.Porta()->Connected());
    // Fatal on purpose: the next check indexes the first dialog, which must exist. The count also
    // shows that one failed opening gives one message.
    ASSERT_EQ(FDialogos.size(), 1u);
    EXPECT_EQ(FDialogos[0].Text,
              QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\nVerifique as "
                             "suas configurações no cadastro de parâmetros ou no botão "
                             "\"Leitor\" desta Tela!"));
}

TEST_F(LeitorChequeTest, ReadsPacketsFromTheSerialReader)
{
    // Declared before the reader, so it is destroyed after it and the device stays there for as
    // long as the port may be open.
    TParSerial par;
    if (!par.Pronto())
        GTEST_SKIP() << "socat is not installed";
    Parametros(QStringLiteral("S"), par.Porta());
    TLeitorCheque leitor(nullptr);
    QStringList lidos;
    leitor.OnLeitura = [&](const QString &pacote) { lidos << pacote; };
    leitor.Configura();
    ASSERT_TRUE(leitor.Porta()->Connected());
    // 9600 comes from the stored row; the defaults of PortaPadraoLeitor would give 2400.
    EXPECT_EQ(leitor.Porta()->BaudRate(), TBaudRate::br9600);
    par.Envia("\x02<23712345<0180000125>000123456789:\x03");
    // One packet sent in two writes, split inside its first field. The reader has to hold
    // "2371234" until "5" and the rest arrive, so three writes make two readings, and the second
    // must decode to the full 30 digits.
    par.Envia("\x02<2371234");
    par.Envia("5<0180000125>000123456789:\x03");
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(LeCodigoCheque(lidos[1]).Codigo, QStringLiteral("237123450180000125000123456789"));
    leitor.Fecha();
    EXPECT_FALSE(leitor.Porta()->Connected());
    EXPECT_TRUE(FDialogos.empty());
}

} // namespace
