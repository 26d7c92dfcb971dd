// The serial port and packet components against a real pseudo-terminal pair (socat): packets
// whole, split across reads, after noise, with a lost stop string, and one device shared by two
// ports.
#include "platform/device/CPort.h"
#include "tests/support/ParSerial.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QByteArray Stx("\x02<");
const QByteArray Etx(":\x03");

QByteArray Pacote(const QByteArray &texto)
{
    return Stx + texto + Etx;
}

struct Leitor {
    TComPort porta;
    TComDataPacket pacote;
    QStringList lidos;
    explicit Leitor(const QString &nome)
    {
        porta.SetPort(nome);
        pacote.SetComPort(&porta);
        pacote.SetStartString(QString::fromLatin1(Stx));
        pacote.SetStopString(QString::fromLatin1(Etx));
        pacote.OnPacket = [this](TObject *, const QString &texto) { lidos << texto; };
    }
};

class CPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!par.Pronto())
            GTEST_SKIP() << "socat is not installed";
    }
    TParSerial par;
};

TEST_F(CPortTest, PacketsAreCutFromWhatTheDeviceSends)
{
    Leitor leitor(par.Porta());
    leitor.porta.Open();
    ASSERT_TRUE(leitor.porta.Connected());

    const QByteArray cheque("23712345<0180000125>000123456789");
    par.Envia(Pacote(cheque));       // whole
    par.Envia(Stx + cheque.left(5)); // split across reads
    par.Envia(cheque.mid(5, 20));
    par.Envia(cheque.mid(25) + Etx);
    par.Envia(QByteArray("\x05zz<12:") + Pacote("1"));    // noise before the start
    par.Envia(Stx + QByteArray("2371234") + Pacote("2")); // stop lost: the start begins again
    par.Envia(Pacote("") + Pacote("3"));                  // two in one read, one empty

    EXPECT_EQ(leitor.lidos, QStringList({QString::fromLatin1(cheque), QString::fromLatin1(cheque),
                                         "1", "2", "", "3"}));
}

TEST_F(CPortTest, AnUnfinishedPacketBeyondTheLimitIsDropped)
{
    Leitor leitor(par.Porta());
    leitor.pacote.SetMaxSize(40);
    leitor.porta.Open();
    par.Envia(Stx + QByteArray(100, '7'));
    par.Envia(Etx + Pacote("4"));
    EXPECT_EQ(leitor.lidos, QStringList({"4"}));
}

// A packet longer than the limit whose start and stop come in one read (3,000 characters
// against the default 1,024) is dropped as one that comes in pieces is; what follows it is read.
TEST_F(CPortTest, APacketBeyondTheLimitInOneReadIsDropped)
{
    Leitor leitor(par.Porta());
    leitor.porta.Open();
    // all of it waits at the port before the event loop reads it: one read
    par.Envia(Pacote(QByteArray(3000, '7')) + Pacote("5") + Pacote(QByteArray(1024, '8')), 0);
    QThread::msleep(300);
    TParSerial::Processa(150);
    EXPECT_EQ(leitor.lidos, QStringList({"5", QString(1024, u'8')}));
}

// The limit holds on every road through the splitter: a packet of exactly MaxSize is read,
// one character more is dropped, whether it comes whole, in pieces, with its stop string
// split, or beside other packets in the same read.
TEST(TComDataPacket, TheLimitHoldsHoweverThePacketArrives)
{
    struct TCaso {
        const char *Nome;
        std::vector<QByteArray> Leituras;
        QStringList Lidos;
    };
    const QByteArray cabe(8, 'a'), passa(9, 'b');
    const TCaso casos[] = {
        {"whole", {Pacote(cabe), Pacote(passa)}, {"aaaaaaaa"}},
        {"in one read with others",
         {Pacote(passa) + Pacote(cabe) + Pacote(passa) + Pacote("c")},
         {"aaaaaaaa", "c"}},
        {"in pieces",
         {Stx + cabe.left(3), cabe.mid(3) + Etx, Stx + passa.left(4), passa.mid(4),
          Etx + Pacote("d")},
         {"aaaaaaaa", "d"}},
        {"stop split",
         {Stx + cabe + Etx.left(1), Etx.mid(1), Stx + passa + Etx.left(1),
          Etx.mid(1) + Pacote("e")},
         {"aaaaaaaa", "e"}},
        {"far beyond in one read", {Pacote(QByteArray(100000, 'f')) + Pacote("g")}, {"g"}},
        {"far beyond unfinished", {Stx + QByteArray(100000, 'h'), Etx + Pacote("i")}, {"i"}},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TComDataPacket pacote;
        pacote.SetStartString(QString::fromLatin1(Stx));
        pacote.SetStopString(QString::fromLatin1(Etx));
        pacote.SetMaxSize(8);
        QStringList lidos;
        pacote.OnPacket = [&](TObject *, const QString &texto) { lidos << texto; };
        for (const QByteArray &leitura : caso.Leituras)
            pacote.Recebe(leitura);
        EXPECT_EQ(lidos, caso.Lidos);
    }
}

TEST_F(CPortTest, TwoPortsOfOneNameShareTheDevice)
{
    Leitor lista(par.Porta());
    Leitor registro(par.Porta());
    int aberturas = 0;
    registro.porta.OnAfterOpen = [&](TObject *) { ++aberturas; };
    lista.porta.Open();
    registro.porta.Open(); // the second open joins the first instead of failing
    EXPECT_EQ(aberturas, 1);
    par.Envia(Pacote("A"));
    registro.porta.Close();
    par.Envia(Pacote("B"));
    EXPECT_EQ(lista.lidos, QStringList({"A", "B"}));
    EXPECT_EQ(registro.lidos, QStringList({"A"}));

    lista.porta.Close();
    registro.porta.Open(); // the device opens again for whoever comes next
    par.Envia(Pacote("C"));
    EXPECT_EQ(registro.lidos, QStringList({"A", "C"}));
}

TEST(CPort, AMissingDeviceIsRefusedNamingThePort)
{
    TComPort porta;
    porta.SetPort("/dev/orlex-nenhum-leitor");
    try {
        porta.Open();
        FAIL() << "opened";
    } catch (const EComPort &e) {
        EXPECT_TRUE(e.Message().contains("/dev/orlex-nenhum-leitor")) << e.Message().toStdString();
    }
    EXPECT_FALSE(porta.Connected());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
