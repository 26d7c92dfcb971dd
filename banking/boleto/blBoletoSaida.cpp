// The boleto page output of TblTitulo: the choice of layout, preview, print, the PDF file and
// the pictures of the page.
#include "banking/boleto/blBoleto021.h"
#include "banking/boleto/blBoleto104.h"
#include "banking/boleto/blBoleto5.h"
#include "banking/boleto/blBoleto5SemRegistro.h"
#include "frame/U_Funcoes.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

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
    const QString caminho = PegaDiretorioTemp() + QStringLiteral("Tit") + seguro(NossoNumero()) +
                            seguro(NumeroDocumento()) + momento + QStringLiteral(".pdf");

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
    orlex::report::WritePdf(*boleto, caminho, boleto->ReportTitle());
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
    boleto.Prepare();
    return orlex::report::RenderPage(boleto.PreparedPages().Page(0), orlex::report::LayoutDpi)
        .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage TblTitulo::ImagemFichaCompensacao()
{
    const QImage boleto = ImagemBoleto();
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
