#include "frame/U_Funcoes.h"

#include "frame/U_Funcoes_String.h"
#include "platform/rtl/SysUtils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <dlfcn.h>
#include <initializer_list>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- State registrations -----------------------------------------------------------------

namespace {

// The digits (and "P") of a registration, read by 1-based position. Reading a position past
// the end, or one that holds the "P", marks the number as failed.
class Inscricao {
public:
    explicit Inscricao(const QString &d) : FD(d) {}

    int Tamanho() const { return int(FD.size()); }
    QChar Caractere(int i) const { return i >= 1 && i <= FD.size() ? FD[i - 1] : QChar(); }
    bool Falhou() const { return FFalhou; }

    int Digito(int i)
    {
        const QChar c = Caractere(i);
        if (c < u'0' || c > u'9') {
            FFalhou = true;
            return 0;
        }
        return c.unicode() - u'0';
    }
    // The digits from position de on, times the weights in order.
    int Soma(int de, std::initializer_list<int> pesos)
    {
        int soma = 0;
        int i = de;
        for (int peso : pesos)
            soma += Digito(i++) * peso;
        return soma;
    }
    // The number written by positions de..ate.
    long long Numero(int de, int ate)
    {
        long long n = 0;
        for (int i = de; i <= ate; ++i)
            n = n * 10 + Digito(i);
        return n;
    }
    bool Prefixo(const char *prefixo)
    {
        const bool igual =
            Caractere(1) == QLatin1Char(prefixo[0]) && Caractere(2) == QLatin1Char(prefixo[1]);
        Digito(1);
        Digito(2);
        return igual;
    }
    void Completa(int tamanho) { FD = FD.rightJustified(tamanho, u'0'); }

private:
    QString FD;
    bool FFalhou = false;
};

// 0 when the rest of the sum by 11 is 0 or 1, otherwise 11 minus the rest.
int Modulo11(int soma)
{
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

// The common nine-digit rule: d9 by modulo 11 on d1..d8 with weights 9..2.
bool NoveDigitos(Inscricao &d)
{
    return d.Digito(9) == Modulo11(d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// Two modulo-11 digits at 12 and 13 (Acre and the Federal District).
bool TrezeDigitos(Inscricao &d)
{
    return d.Digito(12) == Modulo11(d.Soma(1, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d.Digito(13) == Modulo11(d.Soma(1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Bahia: the second check digit is computed first, by modulo 10 or 11 as the digit that picks
// the modulus says (d1 for eight digits, d2 for nine).
bool Bahia(Inscricao &d)
{
    const int n = d.Tamanho();
    if (n != 8 && n != 9)
        return true;
    const int escolha = d.Digito(n == 8 ? 1 : 2);
    const int modulo = (escolha == 6 || escolha == 7 || escolha == 9) ? 11 : 10;
    auto digito = [modulo](int soma) {
        const int resto = soma % modulo;
        if (modulo == 10)
            return resto == 0 ? 0 : 10 - resto;
        return resto <= 1 ? 0 : 11 - resto;
    };
    if (n == 8) {
        const int segundo = digito(d.Soma(1, {7, 6, 5, 4, 3, 2}));
        const int primeiro = digito(d.Soma(1, {8, 7, 6, 5, 4, 3}) + segundo * 2);
        return d.Digito(8) == segundo && d.Digito(7) == primeiro;
    }
    const int segundo = digito(d.Soma(1, {8, 7, 6, 5, 4, 3, 2}));
    const int primeiro = digito(d.Soma(1, {9, 8, 7, 6, 5, 4, 3}) + segundo * 2);
    return d.Digito(9) == segundo && d.Digito(8) == primeiro;
}

bool MinasGerais(Inscricao &d)
{
    const int t[12] = {d.Digito(1), d.Digito(2), d.Digito(3),  0,
                       d.Digito(4), d.Digito(5), d.Digito(6),  d.Digito(7),
                       d.Digito(8), d.Digito(9), d.Digito(10), d.Digito(11)};
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int produto = t[i] * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    const int primeiro = (soma + 9) / 10 * 10 - soma;
    return d.Digito(12) == primeiro &&
           d.Digito(13) == Modulo11(d.Soma(1, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool Pernambuco(Inscricao &d)
{
    if (d.Tamanho() == 9)
        return d.Digito(8) == Modulo11(d.Soma(1, {8, 7, 6, 5, 4, 3, 2})) &&
               d.Digito(9) == Modulo11(d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (d.Tamanho() == 14) {
        const int resto = d.Soma(1, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // The old registry: 11 minus the rest, less 10 when that is above 9.
        return d.Digito(14) == (11 - resto) % 10;
    }
    return true;
}

bool Rondonia(Inscricao &d)
{
    int soma = 0;
    if (d.Tamanho() == 9) {
        // The old form: the municipality code (d1..d3) does not enter the number.
        soma = d.Soma(4, {6, 5, 4, 3, 2});
        const int resto = soma % 11;
        return d.Digito(9) == (11 - resto) % 10;
    }
    soma = d.Soma(1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int resto = soma % 11;
    return d.Digito(14) == (11 - resto) % 10;
}

bool SaoPaulo(Inscricao &d)
{
    if (d.Tamanho() == 13) {
        // Only the rural-producer form "P" has 13 characters.
        if (d.Caractere(1) != u'P')
            return false;
        return d.Digito(10) == d.Soma(2, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    }
    if (d.Tamanho() != 12)
        return true;
    return d.Digito(9) == d.Soma(1, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 &&
           d.Digito(12) == d.Soma(1, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

bool Tocantins(Inscricao &d)
{
    if (d.Tamanho() == 11) {
        const int soma = d.Digito(1) * 9 + d.Digito(2) * 8 + d.Soma(5, {7, 6, 5, 4, 3, 2});
        return d.Digito(11) == Modulo11(soma);
    }
    return NoveDigitos(d);
}

bool PrefixoNumerico(Inscricao &d, std::initializer_list<std::pair<int, int>> faixas)
{
    const int prefixo = int(d.Numero(1, 2));
    for (auto [de, ate] : faixas)
        if (prefixo >= de && prefixo <= ate)
            return true;
    return false;
}

// The state's rule on D; unknown states pass.
bool RegraEstado(Inscricao &d, const QString &uf)
{
    if (uf == u"AC")
        return d.Prefixo("01") && TrezeDigitos(d);
    if (uf == u"AL") {
        const int resto = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
        return d.Prefixo("24") && d.Digito(9) == (resto == 10 ? 0 : resto);
    }
    if (uf == u"AP") {
        if (!d.Prefixo("03"))
            return false;
        const long long n = d.Numero(1, 8);
        int p = 0, e = 0;
        if (n >= 3000001 && n <= 3017000) {
            p = 5;
            e = 0;
        } else if (n >= 3017001 && n <= 3019022) {
            p = 9;
            e = 1;
        }
        const int x = 11 - (p + d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
        return d.Digito(9) == (x == 10 ? 0 : x == 11 ? e : x);
    }
    if (uf == u"AM") {
        const int soma = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2});
        const int digito = soma < 11 ? 11 - soma : Modulo11(soma);
        return d.Digito(9) == digito;
    }
    if (uf == u"BA")
        return Bahia(d);
    if (uf == u"CE" || uf == u"ES" || uf == u"PB" || uf == u"SC" || uf == u"SE")
        return NoveDigitos(d);
    if (uf == u"DF")
        return TrezeDigitos(d);
    if (uf == u"GO") {
        if (!PrefixoNumerico(d, {{10, 11}, {20, 29}}))
            return false;
        // A rest of 1 gives 1 in the range of numbers below, 0 elsewhere.
        const int resto = d.Soma(1, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        const long long n = d.Numero(1, 8);
        int digito = resto == 0 ? 0 : 11 - resto;
        if (resto == 1)
            digito = n >= 10103105 && n <= 10119997 ? 1 : 0;
        return d.Digito(9) == digito;
    }
    if (uf == u"MA")
        return d.Prefixo("12") && NoveDigitos(d);
    if (uf == u"MT") {
        d.Completa(11);
        return d.Digito(11) == Modulo11(d.Soma(1, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"MS")
        return PrefixoNumerico(d, {{28, 28}, {50, 50}}) && NoveDigitos(d);
    if (uf == u"MG")
        return MinasGerais(d);
    if (uf == u"PA")
        return PrefixoNumerico(d, {{15, 15}, {75, 79}}) && NoveDigitos(d);
    if (uf == u"PR")
        return d.Digito(9) == Modulo11(d.Soma(1, {3, 2, 7, 6, 5, 4, 3, 2})) &&
               d.Digito(10) == Modulo11(d.Soma(1, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    if (uf == u"PE")
        return Pernambuco(d);
    if (uf == u"PI") {
        d.Completa(9);
        return NoveDigitos(d);
    }
    if (uf == u"RJ") {
        d.Completa(8);
        return d.Digito(8) == Modulo11(d.Soma(1, {2, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"RN") {
        if (!d.Prefixo("20"))
            return false;
        const int n = d.Tamanho();
        int soma = 0;
        for (int i = 1; i < n; ++i)
            soma += d.Digito(i) * (n + 1 - i);
        const int resto = soma * 10 % 11;
        return d.Digito(n) == (resto == 10 ? 0 : resto);
    }
    if (uf == u"RS") {
        d.Completa(10);
        return d.Digito(10) == Modulo11(d.Soma(1, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
    }
    if (uf == u"RO")
        return Rondonia(d);
    if (uf == u"RR")
        return d.Prefixo("24") && d.Digito(9) == d.Soma(1, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
    if (uf == u"SP")
        return SaoPaulo(d);
    if (uf == u"TO")
        return Tocantins(d);
    return true;
}

} // namespace

int ValidaInscricaoEstadual(const QString &inscricao, const QString &uf)
{
    if (inscricao.isEmpty())
        return 1;
    if (RemoveEspacos(inscricao) == u"ISENTO")
        return 0;
    QString d;
    for (QChar c : inscricao)
        if ((c >= u'0' && c <= u'9') || c == u'P')
            d += c;
    if (d.isEmpty())
        return 1;
    Inscricao numero(d);
    const bool valida = RegraEstado(numero, uf);
    return valida && !numero.Falhou() ? 0 : 1;
}

// ---- E-mail ------------------------------------------------------------------------------

namespace {

bool CaractereEmailValido(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

// The characters of an address's local part: those of CaracteresEmailValidos and the signs
// that a well-formed address may carry there ("nfe+compras@", "o'neil@").
bool CaracteresLocalEmailValidos(const QString &texto)
{
    for (QChar c : texto)
        if (!CaractereEmailValido(c) && !QStringView(u"!#$%&'*+/=?^`{|}~").contains(c))
            return false;
    return true;
}

} // namespace

bool CaracteresEmailValidos(const QString &texto)
{
    for (QChar c : texto)
        if (!CaractereEmailValido(c))
            return false;
    return true;
}

bool ValidaEmail(const QString &email)
{
    if (RemoveEspacos(email).isEmpty())
        return true;
    const qsizetype arroba = email.indexOf(u'@');
    if (arroba < 0)
        return false;
    const QString local = email.left(arroba);
    const QString dominio = email.mid(arroba + 1);
    // The shortest domain is a one-letter name and a two-letter top-level name ("x.io").
    if (local.isEmpty() || dominio.size() < 4)
        return false;
    const qsizetype ponto = dominio.indexOf(u'.');
    if (ponto < 0 || ponto + 1 > dominio.size() - 2)
        return false;
    return CaracteresLocalEmailValidos(local) && CaracteresEmailValidos(dominio);
}

// ---- Text --------------------------------------------------------------------------------

void FormataCNPJ(QString &texto)
{
    const QString digitos = SomenteNumeros(texto);
    if (digitos.isEmpty())
        throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(texto));
    const QString n = Documento14Digitos(digitos);
    texto = n.mid(0, 2) + u'.' + n.mid(2, 3) + u'.' + n.mid(5, 3) + u'/' + n.mid(8, 4) + u'-' +
            n.mid(12, 2);
}

QString LimpaCMC7(const QString &texto)
{
    QString result = texto;
    for (QChar c : {u'!', u':', u'<', u'>', u'?', u'Ç', u'ç'})
        result.remove(c);
    return result;
}

QString NomeArquivoValido(const QString &texto)
{
    QString result = texto;
    for (QChar &c : result)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'-';
    return result;
}

int HexParaCor(const QString &texto)
{
    auto byte = [&texto](int posicao) {
        bool ok = false;
        const QString par = texto.mid(posicao, 2);
        const int valor = par.size() == 2 && par[0].isLetterOrNumber() && par[1].isLetterOrNumber()
                              ? par.toInt(&ok, 16)
                              : 0;
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
        return valor;
    };
    return byte(0) + byte(2) * 256 + byte(4) * 65536;
}

QString SubstituiTexto(const QString &texto, const QString &antigo, const QString &novo)
{
    if (antigo.isEmpty())
        return texto;
    QString result;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(antigo, inicio);
        if (achado < 0)
            break;
        result += QStringView(texto).mid(inicio, achado - inicio);
        result += novo;
        inicio = achado + antigo.size();
    }
    result += QStringView(texto).mid(inicio);
    return result;
}

bool PermiteAcesso(const QString &, const QString &)
{
    return true;
}

QVariant ValorCondicional(const QVariant &condicao, const QVariant &a, const QVariant &b)
{
    return condicao.toBool() ? a : b;
}

namespace orlex::frame {

QString AtivaBlocosTexto(const QString &sql, const QStringList &nomes, bool ativa)
{
    QString texto = sql;
    for (const QString &nome : nomes) {
        const QString abreAtivo = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString fechaAtivo = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString abreInativo = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString fechaInativo = nome + QStringLiteral("(R)*/");
        const QString &abreProcura = ativa ? abreInativo : abreAtivo;
        const QString &fechaProcura = ativa ? fechaInativo : fechaAtivo;
        const QString &abreNovo = ativa ? abreAtivo : abreInativo;
        const QString &fechaNovo = ativa ? fechaAtivo : fechaInativo;
        for (;;) {
            const qsizetype abre = texto.indexOf(abreProcura);
            if (abre < 0)
                break;
            // A closing marker before the opening one is outside the format: only one after
            // the opening marker closes the block.
            const qsizetype fecha = texto.indexOf(fechaProcura, abre + abreProcura.size());
            if (fecha < 0)
                break;
            const qsizetype fim = fecha + fechaProcura.size();
            QString bloco = texto.mid(abre + abreProcura.size(), fecha - abre - abreProcura.size());
            if (ativa)
                bloco.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                bloco.replace(u':', QStringLiteral("::"));
            texto = texto.left(abre) + abreNovo + bloco + fechaNovo + texto.mid(fim);
        }
    }
    return texto;
}

QString EscolheNomeEstacao(const QString &nomeCliente, const QString &nomeComputador)
{
    const QString cliente = nomeCliente.trimmed();
    const bool usaCliente = !cliente.isEmpty() && cliente != u"Console" &&
                            cliente != u"MS Sans Serif" && cliente.size() >= 4 &&
                            !cliente.contains(u'?') && !cliente.contains(u'ÿ');
    QString nome = usaCliente ? cliente : nomeComputador;
    for (QChar &c : nome)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return nome;
}

} // namespace orlex::frame

// ---- Files and workstation -----------------------------------------------------------------

QString PegaDiretorioTemp()
{
    // The temporary folder of the system is shared by every user: the routines work in a
    // folder of the user's own, as a per-user temporary folder is elsewhere.
    const QString pasta = QDir::tempPath() + QStringLiteral("/orlex-") + QString::number(getuid());
    const QByteArray nativo = QFile::encodeName(pasta);
    if (mkdir(nativo.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária %1").arg(pasta));
    struct stat info {};
    if (lstat(nativo.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || (info.st_mode & 077) != 0)
        throw Exception(
            QStringLiteral("A pasta temporária %1 não pertence só ao usuário").arg(pasta));
    return pasta + u'/';
}

QString PegaNomeModulo()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&PegaNomeModulo), &info) == 0 || !info.dli_fname)
        return QString();
    const QString nome = QFile::decodeName(info.dli_fname);
    // The program itself is named as it was started; its real file is /proc/self/exe.
    if (!QFileInfo(nome).isAbsolute())
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return nome;
}

bool DllDisponivel(const QString &nomeDll)
{
    QLibrary biblioteca(nomeDll);
    if (!biblioteca.load())
        return false;
    biblioteca.unload();
    return true;
}

namespace {

bool ManipuladorPadrao(const QString &verbo, const QString &arquivo)
{
    if (verbo == u"print")
        // The absolute name begins with "/", so it can never be read as an option of lp.
        return QProcess::startDetached(QStringLiteral("lp"), {arquivo});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

orlex::frame::TManipuladorArquivo &ManipuladorArquivo()
{
    static orlex::frame::TManipuladorArquivo manipulador = ManipuladorPadrao;
    return manipulador;
}

bool EntregaArquivo(const QString &verbo, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (arquivo.isEmpty() || !info.isFile())
        return false;
    return ManipuladorArquivo()(verbo, info.absoluteFilePath());
}

} // namespace

namespace orlex::frame {

void SetManipuladorArquivo(TManipuladorArquivo manipulador)
{
    ManipuladorArquivo() =
        manipulador ? std::move(manipulador) : TManipuladorArquivo(ManipuladorPadrao);
}

} // namespace orlex::frame

bool AbreArquivo(const QString &arquivo)
{
    return EntregaArquivo(QStringLiteral("open"), arquivo);
}

bool ImprimeArquivo(const QString &arquivo)
{
    return EntregaArquivo(QStringLiteral("print"), arquivo);
}

QString JuntaArquivosPDF(const QStringList &arquivos, const QString &nomeArquivo)
{
    const QString nome = NomeArquivoValido(nomeArquivo);
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        throw Exception(QStringLiteral("Nome de arquivo inválido: \"%1\"").arg(nomeArquivo));
    if (arquivos.isEmpty())
        throw Exception(QStringLiteral("Nenhum arquivo PDF para juntar."));
    const QString saida = PegaDiretorioTemp() + nome;

    // The merged file is written beside the output under a name of its own and then renamed,
    // so that an input may also be the output and a failed merge leaves nothing half written.
    QTemporaryFile temporario(saida + QStringLiteral(".XXXXXX"));
    if (!temporario.open())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(saida));
    temporario.close();
    try {
        std::vector<std::unique_ptr<QPDF>> origens; // they must outlive the writer
        QPDF destino;
        destino.emptyPDF();
        QPDFPageDocumentHelper paginas(destino);
        for (const QString &arquivo : arquivos) {
            auto origem = std::make_unique<QPDF>();
            origem->setSuppressWarnings(true);
            origem->processFile(QFile::encodeName(arquivo).constData());
            for (QPDFPageObjectHelper &pagina : QPDFPageDocumentHelper(*origem).getAllPages())
                paginas.addPage(pagina, false);
            origens.push_back(std::move(origem));
        }
        QPDFWriter escritor(destino, QFile::encodeName(temporario.fileName()).constData());
        escritor.write();
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Não foi possível juntar os arquivos PDF: %1")
                            .arg(QString::fromLocal8Bit(e.what())));
    }
    QFile::remove(saida);
    if (!temporario.rename(saida))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(saida));
    temporario.setAutoRemove(false);
    return saida;
}

QString PegaNomeEstacao()
{
    QString computador = QSysInfo::machineHostName().section(u'.', 0, 0);
    return orlex::frame::EscolheNomeEstacao(qEnvironmentVariable("ClientName"), computador);
}
