// The boleto page output of TblTitulo: the choice of layout, preview, print, the PDF file and
// the pictures of the page.
#include "banking/boleto/blBoleto021.h"
#include "banking/boleto/blBoleto104.h"
#include "banking/boleto/blBoleto5.h"
#include "banking/boleto/blBoleto5SemRegistro.h"
#include "frame/U_Funcoes.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

namespace {

// The layout the title's bank needs, filled from the title.
std::unique_ptr<TBoleto> LayoutPreenchido(TblTitulo *ATitulo)
{
    const QString banco = ATitulo->Cedente()->ContaBancaria()->Banco()->Codigo();
    std::unique_ptr<TBoleto> boleto;
    if (banco == u"399" && ATitulo->CobrancaRegistrada() == 0)
        boleto = std::make_unique<TBoletoSemRegistro>(nullptr);
    else if (banco == u"104")
        boleto = std::make_unique<TBoleto104>(nullptr);
    else if (banco == u"021")
        boleto = std::make_unique<TBoleto021>(nullptr);
    else
        boleto = std::make_unique<TBoleto>(nullptr);
    boleto->Preencher(ATitulo);
    return boleto;
}

// A file of its own for a boleto: the name made of the title and the second ("Tit" + nosso
// número + document + date and time), or, when the folder already holds that name (a boleto of
// the same title, or of the same nosso número and document, in the same second), the same with
// "_2", "_3"... before ".pdf". The name is taken by creating the file empty, so that no boleto
// ever writes into another's file.
QString ReservaArquivo(const QString &ABase)
{
    for (int n = 1; n <= 10000; ++n) {
        const QString caminho =
            ABase + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".pdf");
        QFile arquivo(caminho);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return caminho;
        const QFileInfo existente(caminho);
        if (!existente.exists() && !existente.isSymLink())
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(caminho, arquivo.errorString()));
    }
    throw Exception(
        QStringLiteral("Não foi possível gravar o arquivo %1.pdf: nomes esgotados").arg(ABase));
}

// Page 1 of the filled layout as a monochrome picture at the layout's 96 dpi.
QImage PrimeiraPagina(TBoleto &APagina)
{
    APagina.Prepare();
    return orlex::report::RenderPage(APagina.PreparedPages().Page(0), orlex::report::LayoutDpi)
        .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

void TblTitulo::Visualizar()
{
    LayoutPreenchido(this)->Preview();
}

void TblTitulo::Imprimir()
{
    std::unique_ptr<TBoleto> boleto = LayoutPreenchido(this);
    boleto->SetCopies(1);
    boleto->Print();
}

QString TblTitulo::GerarPDF(const QString &Operacao, const QString &OrigemGeracao,
                            TStrings *MensagemInstrucao)
{
    // The user's own temporary folder; the title's fields made safe for a file name, then the
    // digits of the moment.
    QString momento = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Now());
    momento.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    auto seguro = [](const QString &ATexto) {
        QString nome = NomeArquivoValido(ATexto);
        for (QChar &c : nome)
            if (c.unicode() < 32 || c == u'.')
                c = u'-';
        return nome;
    };
    const QString base = PegaDiretorioTemp() + QStringLiteral("Tit") + seguro(NossoNumero()) +
                         seguro(NumeroDocumento()) + momento;

    std::unique_ptr<TBoleto> boleto = LayoutPreenchido(this);
    if (MensagemInstrucao) {
        MensagemInstrucao->Clear();
        MensagemInstrucao->AddStrings(*boleto->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines());
    }
    // A PDF printer, when there is one, prints what is not generated automatically.
    if (OrigemGeracao != u"A") {
        for (const QString &impressora : orlex::report::PrinterNames())
            if (impressora.toUpper().contains(QLatin1String("PDF"))) {
                if (impressora != boleto->PrinterName())
                    boleto->SetPrinterName(impressora);
                break;
            }
    }
    const QString caminho = ReservaArquivo(base);
    {
        TScopeExit apagaSeFalhar([&caminho] { QFile::remove(caminho); });
        orlex::report::WritePdf(*boleto, caminho, boleto->ReportTitle());
        apagaSeFalhar.Dismiss();
    }
    if (Operacao.startsWith(u'I'))
        boleto->Print();
    else if (Operacao.startsWith(u'V'))
        boleto->Preview();
    return caminho;
}

QImage TblTitulo::ImagemBoleto()
{
    TBoleto boleto(nullptr);
    boleto.Preencher(this);
    return PrimeiraPagina(boleto);
}

QImage TblTitulo::ImagemFichaCompensacao()
{
    // The picture's frame (from y 720 to the page's end) is where the compensation section
    // prints below the payer's receipt and the registration section with no delivery receipt
    // above them: the page is laid out so for the picture, whichever optional sections the
    // title prints (without the registration section the compensation section stands higher;
    // with both it moves to a second page).
    TBoleto pagina(nullptr);
    pagina.Preencher(this);
    pagina.QRBandComprovanteEntrega->SetEnabled(false);
    pagina.QRFichaRegistro->SetEnabled(true);
    const QImage boleto = PrimeiraPagina(pagina);
    const int w = boleto.width(), h = boleto.height();
    QImage ficha(w, h - 719, QImage::Format_RGB32);
    ficha.fill(Qt::white);
    QPainter pintor(&ficha);
    pintor.drawImage(QRect(0, 0, w, h - 719), boleto, QRect(35, 720, 762 - 35, h - 720));
    pintor.end();
    return ficha.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QString TblTitulo::ModuloHsbc(const QString &Valor1, const QString &Valor2, const QString &Valor3)
{
    return FloatToStr(StrToFloat(Valor1) + StrToFloat(Valor2) + StrToFloat(Valor3));
}
