/*
 * Lays out a boleto page at fixed coordinates and fills it with one title at a time. The
 * constructor builds four bands and keeps pointers to their pieces in FFaixas, where a piece that
 * a band or variant lacks stays null. Preencher puts the layout back as built, gathers the texts
 * in one TTextos, lets the bank's rule class change some of them and fills the bands. The first
 * filling records the layout for the later ones, so pieces must be added, moved or removed before
 * it.
 */
#include "banking/boleto/blBoleto5.h"

#include "banking/pix/PixQRCode.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <typeinfo>

using orlex::banking::AlturaFonte;
using orlex::banking::TamanhoFonte;

namespace orlex::banking {

void AlturaFonte(TQRPrintable *AComponente, int APixels)
{
    QFont fonte = AComponente->Font()->Font();
    fonte.setFamily(QStringLiteral("Arial"));
    fonte.setPointSizeF(APixels * 72.0 / 96.0);
    AComponente->Font()->Assign(fonte);
}

// Takes points, where AlturaFonte takes pixels, and keeps the family. The filling uses it when a
// bank or a QR code needs another text size.
void TamanhoFonte(TQRPrintable *AComponente, int APontos)
{
    QFont fonte = AComponente->Font()->Font();
    fonte.setPointSizeF(APontos);
    AComponente->Font()->Assign(fonte);
}

} // namespace orlex::banking

namespace {

// The logos of the general layout's heads, in layout order; "" is the bank-399 logo.
const char *const LogosGerais[] = {
    "Santander", "ABC",      "Original", "",       "Real",   "Sicredi", "Itau",
    "Voiter",    "Daycoval", "Fibra",    "Sicoob", "Pine",   "QI",      "Industrial",
    "UY3",       "Finaxis",  "BMP",      "Cresol", "C6Bank", "BTG",     "Sofisa"};

// The logo a bank shows in its head, and whether it comes in front of the name label.
struct TLogoBanco {
    const char *Banco;
    // Must equal an entry of the layout's logo list, since MostraLogo finds the picture box by
    // this text. The picture file is named after the bank code instead.
    const char *Logo;
    // When false, the box still gets its picture, but the name label keeps its text and its place
    // in the stacking order.
    bool AFrente;
};
// In the general layout a bank code missing from this table gets no logo and shows a name instead;
// PreencheCabecalho has special sizes for 594 and 004.
const TLogoBanco LogosBancos[] = {
    {"033", "Santander", true}, {"246", "ABC", true},        {"212", "Original", true},
    {"399", "", false},         {"356", "Real", false},      {"748", "Sicredi", true},
    {"341", "Itau", true},      {"653", "Voiter", true},     {"707", "Daycoval", true},
    {"224", "Fibra", true},     {"756", "Sicoob", true},     {"643", "Pine", true},
    {"329", "QI", true},        {"604", "Industrial", true}, {"457", "UY3", true},
    {"094", "Finaxis", true},   {"274", "BMP", true},        {"133", "Cresol", true},
    {"336", "C6Bank", true},    {"208", "BTG", true},        {"637", "Sofisa", true}};

// Makes a separate list, so the lines can be joined with the generated ones without changing the
// title's own instructions.
QStringList Linhas(const TStrings &ALinhas)
{
    QStringList linhas;
    linhas.reserve(ALinhas.Count());
    for (int i = 0; i < ALinhas.Count(); ++i)
        linhas << ALinhas.Strings(i);
    return linhas;
}

// Zero gets no special treatment here, so Preencher tests the optional dates of the instruction
// lines against 0 before it formats them.
QString Data(TDateTime AData)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), AData);
}

// The mask groups the thousands and keeps two decimals with at least one digit before them, so
// half a unit shows its leading zero.
QString Valor(const Currency &AValor)
{
    return FormatFloat(QStringLiteral("#,##0.00"), AValor.ToDouble());
}

// Zero and negative amounts give an empty text, which leaves the value box blank.
QString ValorPositivo(const Currency &AValor)
{
    return AValor.ToDouble() > 0 ? Valor(AValor) : QString();
}

// Used inside the instruction sentences, where the amount has no caption beside it and needs its
// currency sign.
QString Quantia(const Currency &AValor)
{
    return FormatFloat(QStringLiteral("R$ #,##0.00"), AValor.ToDouble());
}

// Null is accepted because the pages differ in their pieces: PreencheGrade writes the CIP text
// also on the page of bank 104, whose constructor removed that label.
void Texto(TQRLabel *ARotulo, const QString &ATexto)
{
    if (ARotulo)
        ARotulo->SetCaption(ATexto);
}

void Mostra(TQRPrintable *AComponente, bool AVisivel)
{
    if (AComponente)
        AComponente->SetEnabled(AVisivel);
}

// A negative ALeft keeps the present left edge, as PreencheGrade asks with -1 for the address. The
// top has no such mark and is set as given.
void Posiciona(TQRPrintable *AComponente, double ALeft, double ATop)
{
    if (!AComponente)
        return;
    if (ALeft >= 0)
        AComponente->SetLeft(ALeft);
    AComponente->SetTop(ATop);
}

// Pictures of the logo folder by path, read once; a missing file is looked for again later.
QImage LogoDoArquivo(const QString &ABanco)
{
    // Shared by the pages of the process and not emptied here: a picture replaced on disk after it
    // was read shows up only after a restart.
    static QHash<QString, QImage> lidos;
    const QString caminho = TBoleto::PastaLogos() + u'/' + ABanco + QStringLiteral(".png");
    auto lido = lidos.constFind(caminho);
    if (lido != lidos.constEnd())
        return *lido;
    if (!QFileInfo::exists(caminho))
        return QImage();
    QImage imagem(caminho);
    // A file that cannot be decoded is not stored either, so a repaired one is picked up at the
    // next filling.
    if (!imagem.isNull())
        lidos.insert(caminho, imagem);
    return imagem;
}

} // namespace

// The texts of one filling, built before the bands are filled.
struct TBoleto::TTextos {
    // Borrowed for the length of one Preencher call, in which the struct lives.
    const TblTitulo *Titulo = nullptr;
    QString Banco, Correspondente, NomeBanco;
    // The bank's rule class may rewrite these texts, except CIP. EspecieDocumento and UsoBanco
    // start empty and get their content from that class alone.
    QString AgenciaCodigoCedente, NossoNumero, Carteira, EspecieDocumento, UsoBanco, CIP;
    QStringList Instrucoes;
    QString Hoje, LinhaDigitavel;
    // The PIX QR code of the title, drawn once for every band that shows it; null: none.
    QImage QRCode;
};

// The layout as it stood at the first filling, which RestauraMolde writes back before the later
// ones. The component pointers are not owned and Remove does not clear them, so a piece may be
// removed only before the recording.
struct TBoleto::TMolde {
    struct TPeca {
        TQRPrintable *Peca;
        // The same object as Peca if its class is exactly TQRLabel, otherwise null; Imagem works
        // the same way for TQRImage. They tell the restoring whether there is a caption or a
        // picture to put back.
        TQRLabel *Rotulo;
        TQRImage *Imagem;
        bool Enabled;
        double Left, Top, Width, Height;
        QFont Fonte;
        QString Caption;
        QImage Figura;
    };
    struct TBanda {
        TQRCustomBand *Banda;
        bool Enabled;
        double Height;
        // The stacking order of the band's pieces, recorded because the filling changes it with
        // BringToFront and SendToBack.
        std::vector<TQRPrintable *> Ordem;
    };
    std::vector<TPeca> Pecas;
    std::vector<TBanda> Bandas;
};

TBoleto::TBoleto(TComponent *AOwner) : TBoleto(AOwner, TVariante::Geral) {}

// FVariante is set before the body runs, as the Monta methods read it to choose the logo boxes,
// their names and whether there is a QR picture. A derived constructor starts with the four bands
// complete and can edit them.
TBoleto::TBoleto(TComponent *AOwner, TVariante AVariante) : TQuickRep(AOwner), FVariante(AVariante)
{
    Page()->SetPaperSize(TQRPaperSize::A4);
    Page()->SetOrientation(poPortrait);
    Page()->SetLeftMargin(10);
    Page()->SetRightMargin(10);
    Page()->SetTopMargin(5);
    Page()->SetBottomMargin(0);
    // No dataset is attached here, so the page has to print without records.
    SetPrintIfEmpty(true);
    SetPreviewZoomToFit(true);

    // MontaCabecalho and MontaGrade choose names and pieces by Tipo, so it must be set before the
    // Monta calls below.
    FFaixas[TFaixaBoleto::Entrega].Tipo = TFaixaBoleto::Entrega;
    FFaixas[TFaixaBoleto::Recibo].Tipo = TFaixaBoleto::Recibo;
    FFaixas[TFaixaBoleto::Registro].Tipo = TFaixaBoleto::Registro;
    FFaixas[TFaixaBoleto::Compensacao].Tipo = TFaixaBoleto::Compensacao;
    MontaEntrega();
    MontaRecibo();
    MontaRegistro();
    MontaCompensacao();
}

// Defined in this source because destroying FMolde needs the complete TMolde, which the header
// does not have.
TBoleto::~TBoleto() = default;

// Nothing here creates the folder. If it is missing, LogoDoArquivo returns null images and the
// heads keep the bank's name.
QString TBoleto::PastaLogos()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orlex/boleto/logos");
}

// ---- Layout ----------------------------------------------------------------------------------

TQRLabel *TBoleto::Rotulo(TQRCustomBand *ABanda, const QString &ANome, double AX, double AY,
                          double AW, double AH, int APixels, const QString &ATexto,
                          TAlignment AAlinhamento, bool ANegrito)
{
    // The page is the owner and frees the label; the pointer returned is for placing and filling
    // it.
    auto *rotulo = new TQRLabel(this);
    // Labels without a name are fixed texts. Those that are filled, or looked up by name in a
    // derived page, need one.
    if (!ANome.isEmpty())
        rotulo->SetName(ANome);
    rotulo->SetParent(ABanda);
    rotulo->SetBounds(AX, AY, AW, AH);
    rotulo->SetCaption(ATexto);
    rotulo->SetAlignment(AAlinhamento);
    AlturaFonte(rotulo, APixels);
    if (ANegrito)
        rotulo->Font()->SetStyle(fsBold);
    return rotulo;
}

// Centres a rule one unit thick on the coordinate given: x = 125 yields a box from 124.5 to 125.5.
// The page of bank 104 searches for rules by that centre, so changing the offset here breaks its
// search. Equal y values mean a horizontal rule; otherwise it is vertical at AX1 and AX2 is not
// used.
TQRShape *TBoleto::Linha(TQRCustomBand *ABanda, double AX1, double AY1, double AX2, double AY2)
{
    auto *linha = new TQRShape(this);
    linha->SetParent(ABanda);
    if (AY1 == AY2) {
        linha->SetShape(qrsHorLine);
        linha->SetBounds(AX1, AY1 - 0.5, AX2 - AX1, 1);
    } else {
        linha->SetShape(qrsVertLine);
        linha->SetBounds(AX1 - 0.5, AY1, 1, AY2 - AY1);
    }
    return linha;
}

// Deletes a piece and first clears the pointers to it in the four bands, so that the filling meets
// null instead of freed memory. Null is accepted, which lets callers pass the result of a search
// directly. The band pointers themselves are not cleared: this is for pieces, not bands.
void TBoleto::Remove(TComponent *AComponente)
{
    if (!AComponente)
        return;
    for (TFaixaBoleto &faixa : FFaixas) {
        // Marked null first and erased afterwards, because erasing inside the range loop would
        // invalidate its iterators. PreencheCabecalho uses the logo pointers without a null test,
        // so no empty entry may remain.
        for (auto &[nome, logo] : faixa.Logos)
            if (logo == AComponente)
                logo = nullptr;
        faixa.Logos.erase(std::remove_if(faixa.Logos.begin(), faixa.Logos.end(),
                                         [](const auto &l) { return l.second == nullptr; }),
                          faixa.Logos.end());
        // A label field added to TFaixaBoleto has to be listed here too, or removing its label
        // would leave the field pointing at freed memory.
        for (TQRLabel **rotulo : {&faixa.NomeBanco,
                                  &faixa.CodigoBanco,
                                  &faixa.LinhaDigitavel,
                                  &faixa.LblLocalPagamento,
                                  &faixa.LocalPagamento,
                                  &faixa.DataVencimento,
                                  &faixa.LblNomeCedente,
                                  &faixa.NomeCedente,
                                  &faixa.EnderecoCedente,
                                  &faixa.AgenciaCodigoCedente,
                                  &faixa.DataDocumento,
                                  &faixa.NumeroDocumento,
                                  &faixa.EspecieDocumento,
                                  &faixa.Aceite,
                                  &faixa.DataProcessamento,
                                  &faixa.NossoNumero,
                                  &faixa.UsoBanco,
                                  &faixa.CIP,
                                  &faixa.Carteira,
                                  &faixa.EspecieMoeda,
                                  &faixa.QuantidadeMoeda,
                                  &faixa.ValorMoeda,
                                  &faixa.ValorDocumento,
                                  &faixa.LblInstrucoes,
                                  &faixa.ValorDescontoAbatimento,
                                  &faixa.ValorDescontoAbatimentoB,
                                  &faixa.ValorMoraMulta,
                                  &faixa.ValorMoraMultaB,
                                  &faixa.ValorCobrado,
                                  &faixa.LblOutrasDeducoes,
                                  &faixa.LblOutrosAcrescimos,
                                  &faixa.SacadoNome,
                                  &faixa.SacadoCPFCGC,
                                  &faixa.SacadoRuaNumeroComplemento,
                                  &faixa.SacadoCEPBairroCidadeEstado,
                                  &faixa.CodigoBaixa,
                                  &faixa.LblSacadoAvalista,
                                  &faixa.SacadoAvalistaNome,
                                  &faixa.SacadoAvalistaCPFCGC,
                                  &faixa.LblReciboSacado,
                                  &faixa.LblReciboPagador})
            if (*rotulo == AComponente)
                *rotulo = nullptr;
        if (faixa.Instrucoes == AComponente)
            faixa.Instrucoes = nullptr;
        if (faixa.QRCode == AComponente)
            faixa.QRCode = nullptr;
    }
    if (imgCodigoBarras3 == AComponente)
        imgCodigoBarras3 = nullptr;
    delete AComponente;
}

// Shifts what starts at or below AY by ADy and stretches what crosses AY. With AY = 100 and ADy =
// 10, a piece at 120 moves to 130, and one from 80 to 120 grows from 40 to 50 high.
void TBoleto::Desloca(TQRCustomBand *ABanda, double AY, double ADy)
{
    for (int i = 0; i < ABanda->PrintableCount(); ++i) {
        TQRPrintable *p = ABanda->Printables(i);
        // The height test keeps horizontal rules from growing thick: one drawn at 100 spans 99.5
        // to 100.5, so it crosses AY = 100 but stays as it is.
        if (p->Top() >= AY)
            p->SetTop(p->Top() + ADy);
        else if (p->Top() + p->Height() > AY && p->Height() > 1)
            p->SetHeight(p->Height() + ADy);
    }
}

// Builds the head of a band: the logo boxes, the bank's name over them and the bank-code box.
// AFaixa.Tipo and AFaixa.Banda must be set before the call. ASufixoLogo counts for the payer's
// receipt alone; the other bands use their own suffix.
void TBoleto::MontaCabecalho(TFaixaBoleto &AFaixa, const QString &ASufixoLogo, int ACodigoPixels)
{
    TQRCustomBand *banda = AFaixa.Banda;
    const bool entrega = AFaixa.Tipo == TFaixaBoleto::Entrega;
    // Keeps component names apart between the bands: the Itau logo is imgNomeBancoItauEntrega in
    // the delivery receipt, imgNomeBancoItau2 in the registration section and imgNomeBancoItau3 in
    // the compensation section.
    const QString sufixo = entrega                                 ? QStringLiteral("Entrega")
                           : AFaixa.Tipo == TFaixaBoleto::Recibo   ? QString()
                           : AFaixa.Tipo == TFaixaBoleto::Registro ? QStringLiteral("2")
                                                                   : QStringLiteral("3");
    // The logo pictures: the general layout holds all of them, the own layouts theirs.
    std::vector<QString> logos;
    switch (FVariante) {
    case TVariante::Geral:
        for (const char *logo : LogosGerais)
            logos.push_back(QString::fromLatin1(logo));
        break;
    case TVariante::Banco021:
        logos.push_back(QStringLiteral("Banestes"));
        break;
    case TVariante::Banco104:
        logos.push_back(QString());
        break;
    case TVariante::SemRegistro:
        logos.push_back(QString());
        logos.push_back(QStringLiteral("Real"));
        break;
    }
    for (const QString &logo : logos) {
        QString nome;
        if (entrega)
            nome = QStringLiteral("imgNomeBancoEntrega") + logo;
        else if (logo.isEmpty() && AFaixa.Tipo == TFaixaBoleto::Compensacao &&
                 FVariante != TVariante::Banco104)
            nome = QStringLiteral("imgNomeBanco03");
        else
            nome = QStringLiteral("imgNomeBanco") + logo +
                   (AFaixa.Tipo == TFaixaBoleto::Recibo ? ASufixoLogo : sufixo);
        auto *imagem = new TQRImage(this);
        imagem->SetName(nome);
        imagem->SetParent(banda);
        // The boxes of a band share one rectangle. That works because PreencheCabecalho empties
        // them all and then gives a picture to one at most.
        imagem->SetBounds(0, 2, 132, 32);
        imagem->SetStretch(true);
        AFaixa.Logos.emplace_back(logo, imagem);
    }
    // The bank's name, in front of the logos; bank 021 shows it only without its logo picture.
    AFaixa.NomeBanco = Rotulo(banda, QStringLiteral("txtNomeBanco") + sufixo, -1, 3, 136, 31, 13,
                              QString(), taCenter, true);
    // The white background hides the logo boxes behind the label, so a logo is visible only after
    // MostraLogo has brought it to the front.
    AFaixa.NomeBanco->SetTransparent(false);
    AFaixa.NomeBanco->SetColor(clWhite);
    AFaixa.CodigoBanco = Rotulo(banda, QStringLiteral("txtCodigoBanco") + sufixo, 136, 8, 84, 28,
                                ACodigoPixels, QString(), taCenter, true);
    AFaixa.CodigoBanco->Frame().DrawLeft = true;
    AFaixa.CodigoBanco->Frame().DrawRight = true;
}

// Builds the delivery receipt, the one band without the common grid of MontaGrade. Its coordinates
// and its smaller text sizes are its own, and the pieces it does not have stay null in FFaixas.
void TBoleto::MontaEntrega()
{
    auto *banda = new TQRBand(this, rbTitle);
    banda->SetName(QStringLiteral("QRBandComprovanteEntrega"));
    banda->SetParentReport(this);
    banda->SetHeight(187);
    QRBandComprovanteEntrega = banda;
    TFaixaBoleto &f = FFaixas[TFaixaBoleto::Entrega];
    f.Banda = banda;
    MontaCabecalho(f, QString(), 21);
    Rotulo(banda, QString(), 229, 14, 481, 18, 15, QStringLiteral("Comprovante de Entrega"),
           taRightJustify);
    const QString sufixo = QStringLiteral("Entrega");
    auto caption = [&](double x, double y, double w, const QString &texto) {
        return Rotulo(banda, QString(), x, y, w, 9, 8, texto);
    };
    auto valor = [&](const char *nome, double x, double y, double w, TAlignment a = taLeftJustify) {
        return Rotulo(banda, QString::fromLatin1(nome) + sufixo, x, y, w, 12, 9, QString(), a);
    };
    caption(3, 39, 294, QStringLiteral("Beneficiário"));
    f.NomeCedente = valor("txtNomeCedente", 3, 49, 294);
    caption(304, 39, 135, QStringLiteral("Agência/Código Beneficiário"));
    f.AgenciaCodigoCedente = valor("txtAgenciaCodigoCedente", 304, 49, 135);
    caption(3, 63, 294, QStringLiteral("Pagador"));
    f.SacadoNome = valor("txtSacadoNome", 3, 71, 294);
    caption(304, 63, 135, QStringLiteral("Nosso Número"));
    f.NossoNumero = valor("txtNossoNumero", 304, 71, 135);
    caption(3, 87, 80, QStringLiteral("Vencimento"));
    f.DataVencimento = valor("txtDataVencimento", 3, 98, 80);
    caption(87, 87, 113, QStringLiteral("N. do Documento"));
    f.NumeroDocumento = valor("txtNumeroDocumento", 87, 98, 113);
    caption(206, 87, 63, QStringLiteral("Espécie Moeda"));
    f.EspecieMoeda = valor("txtEspecieMoeda", 206, 98, 63, taCenter);
    caption(304, 87, 134, QStringLiteral("Valor do Documento"));
    f.ValorDocumento = valor("txtValorDocumento", 304, 98, 134);
    Rotulo(banda, QString(), 443, 39, 270, 9, 8,
           QStringLiteral("Motivos de não entrega(para uso da empresa entregadora)"), taCenter);
    // The first index is the column and the second the row. The texts carry accents and are read
    // as UTF-8, unlike the component names, which are plain ASCII and go through fromLatin1.
    const char *const motivos[3][3] = {
        {"(  ) Mudou-se", "(  ) Recusado", "(  ) Desconhecido"},
        {"(  ) Ausente", "(  ) Não Procurado", "(  ) Endereço insuficiente"},
        {"(  ) Não existe n. indicado", "(  ) Falecido", "(  ) Outros(anotar no verso)"}};
    const double colunas[3] = {445, 521, 616};
    // Rows are 17 apart: c = 1 and l = 2 put the third text of the second column at x = 521 and y
    // = 54 + 34 = 88.
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 3; ++l)
            caption(colunas[c], 54 + l * 17, colunas[c] == 616 ? 97 : 94,
                    QString::fromUtf8(motivos[c][l]));
    caption(3, 112, 135, QStringLiteral("Recebi(emos) o bloqueto"));
    caption(145, 112, 85, QStringLiteral("Data"));
    caption(234, 112, 200, QStringLiteral("Assinatura"));
    caption(442, 112, 85, QStringLiteral("Data"));
    caption(532, 112, 180, QStringLiteral("Entregador"));
    // Kept in the band, unlike the other captions here, because PreencheCabecalho rewrites it
    // according to the bank.
    f.LblLocalPagamento = Rotulo(banda, QStringLiteral("lblLocalPagamentoEntrega"), 3, 137, 613, 9,
                                 8, QStringLiteral("Local de Pagamento"));
    f.LocalPagamento = valor("txtLocalPagamento", 3, 148, 613);
    caption(619, 137, 95, QStringLiteral("Data Processamento"));
    f.DataProcessamento = valor("txtDataProcessamento", 619, 148, 95);
    // The boxes' rules and the cut line.
    for (double y : {36.0, 110.0, 135.0, 162.0})
        Linha(banda, 0, y, 718, y);
    for (double y : {61.0, 85.0})
        Linha(banda, 0, y, 441, y);
    Linha(banda, 0, 36, 0, 162);
    Linha(banda, 717, 36, 717, 162);
    Linha(banda, 300, 36, 300, 110);
    Linha(banda, 441, 36, 441, 110);
    Linha(banda, 85, 85, 85, 110);
    Linha(banda, 203, 85, 203, 110);
    for (double x : {141.0, 231.0, 439.0, 529.0})
        Linha(banda, x, 110, x, 135);
    Linha(banda, 617, 135, 617, 162);
    Linha(banda, -1, 173, 720, 173);
}

// Builds the grid shared by the payer's receipt, the registration section and the compensation
// section. The suffix s keeps the component names apart and dy moves the grid as a whole. The
// local helpers add dy themselves, while pieces made without them have to add it in their own
// coordinates, as CIP, the memo and the QR picture do.
void TBoleto::MontaGrade(TFaixaBoleto &f, const QString &s, double dy)
{
    TQRCustomBand *banda = f.Banda;
    const bool recibo = f.Tipo == TFaixaBoleto::Recibo;
    const bool registro = f.Tipo == TFaixaBoleto::Registro;
    auto nome = [&](const char *n) -> QString { return QString::fromLatin1(n) + s; };
    auto caption = [&](const QString &n, double x, double y, double w, const QString &texto) {
        return Rotulo(banda, n, x, y + dy, w, 9, 8, texto);
    };
    auto valor = [&](const char *n, double x, double y, double w, TAlignment a = taLeftJustify) {
        return Rotulo(banda, nome(n), x, y + dy, w, 13, 11, QString(), a);
    };
    auto linha = [&](double x1, double y1, double x2, double y2) {
        return Linha(banda, x1, y1 + dy, x2, y2 + dy);
    };
    // Payment place and due date.
    f.LblLocalPagamento =
        caption(nome("lblLocalPagamento"), 2, 38, 510,
                QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência "
                               "até o vencimento)"));
    f.LocalPagamento = valor("txtLocalPagamento", 8, 47, 502);
    f.LocalPagamento->SetHeight(12);
    caption(nome("lblVencimento"), 515, 38, 195, QStringLiteral("Vencimento"));
    f.DataVencimento = valor("txtDataVencimento", 515, 46, 198, taRightJustify);
    // Replaces the 11 pixels given by the helper, so that the due date stands out; the document
    // value gets the same treatment below.
    AlturaFonte(f.DataVencimento, 12);
    f.DataVencimento->Font()->SetStyle(fsBold);
    // Beneficiary.
    f.LblNomeCedente = caption(nome("lblNomeCedente"), 2, 65, 43, QStringLiteral("Beneficiário"));
    f.NomeCedente = valor("txtNomeCedente", 48, 63, 457);
    f.EnderecoCedente = valor("txtEnderecoCedente", 2, 76, 503);
    f.EnderecoCedente->SetHeight(9);
    AlturaFonte(f.EnderecoCedente, 7);
    caption(nome("lblAgenciaCodigoCedente"), 515, 61, 195,
            recibo ? QStringLiteral("Agência/Código Beneficiario")
                   : QStringLiteral("Agência/Código Beneficiário"));
    f.AgenciaCodigoCedente = valor("txtAgenciaCodigoCedente", 515, 71, 198, taRightJustify);
    // The document row.
    caption(nome("lblDataDocumento"), 2, 86, 120, QStringLiteral("Data do Documento"));
    caption(nome("lblNumeroDocumento"), 128, 86, 100, QStringLiteral("Número do Documento"));
    caption(nome("lblEspecieDocumento"), 232, 86, 75, QStringLiteral("Espécie Doc."));
    caption(nome("lblAceite"), 312, 86, 68, QStringLiteral("Aceite"));
    caption(nome("lblDataProcessamento"), 384, 86, 125, QStringLiteral("Data do Processamento"));
    f.DataDocumento = valor("txtDataDocumento", 8, 96, 117, taCenter);
    f.NumeroDocumento = valor("txtNumeroDocumento", 128, 96, 103, taCenter);
    f.EspecieDocumento = valor("txtEspecieDocumento", 230, 96, 79, taCenter);
    f.Aceite = valor("txtAceite", 310, 96, 71, taCenter);
    f.DataProcessamento = valor("txtDataProcessamento", 381, 96, 128, taCenter);
    caption(nome("lblNossoNumero"), 515, 86, 195, QStringLiteral("Nosso Número"));
    f.NossoNumero = valor("txtNossoNumero", 515, 96, 198, taRightJustify);
    // The currency row.
    caption(nome("lblUsoBanco"), 2, 110, 91, QStringLiteral("Uso do Banco"));
    caption(nome("lblCIP"), 99, 110, 25, QStringLiteral("CIP"));
    caption(nome("lblCarteira"), 128, 110, 50, QStringLiteral("Carteira"));
    caption(nome("lblEspecieMoeda"), 183, 110, 45, QStringLiteral("Espécie"));
    caption(nome("lblQuantidadeMoeda"), 232, 110, 148, QStringLiteral("Quantidade"));
    caption(nome("lblValorMoeda"), 384, 110, 125, QStringLiteral("Valor"));
    f.UsoBanco = valor("txtUsoBanco", 2, 120, 91, taCenter);
    // Made without the helper because its name in the registration section, txtCip2, does not
    // follow the pattern of the others. Hence the explicit + dy.
    f.CIP = Rotulo(banda, registro ? QStringLiteral("txtCip2") : nome("txtCIP"), 99, 120 + dy, 25,
                   13, 11, QString(), taCenter);
    f.Carteira = valor("txtCarteira", 128, 120, 53, taCenter);
    f.EspecieMoeda = valor("txtEspecieMoeda", 179, 120, 52, taCenter);
    f.QuantidadeMoeda = valor("txtQuantidadeMoeda", 230, 120, 153, taCenter);
    f.ValorMoeda = valor("txtValorMoeda", 381, 120, 128, taCenter);
    caption(nome("lblValorDocumento"), 515, 110, 195, QStringLiteral("(=) Valor do Documento"));
    f.ValorDocumento = valor("txtValorDocumento", 515, 119, 198, taRightJustify);
    AlturaFonte(f.ValorDocumento, 12);
    f.ValorDocumento->Font()->SetStyle(fsBold);
    // Instructions, the PIX QR code and the value boxes.
    f.LblInstrucoes = caption(nome("lblInstrucoes"), 2, 134, 510, QString());
    f.Instrucoes = new TQRMemo(this);
    f.Instrucoes->SetName(nome("txtInstrucoes"));
    f.Instrucoes->SetParent(banda);
    f.Instrucoes->SetBounds(8, 145 + dy, 502, 105);
    f.Instrucoes->SetWordWrap(true);
    TamanhoFonte(f.Instrucoes, 7);
    // The other variants have no QR picture, and Preencher takes the null field as the sign not to
    // draw a code. The picture starts disabled and is enabled only when a title brings a code.
    if (FVariante == TVariante::Geral) {
        f.QRCode = new TQRImage(this);
        f.QRCode->SetName(QStringLiteral("ImgQRCode") + s);
        f.QRCode->SetParent(banda);
        f.QRCode->SetBounds(381, 140 + dy, 123, 97);
        f.QRCode->SetStretch(true);
        f.QRCode->SetEnabled(false);
    }
    // Tops of the five value boxes. The caption goes 1 below the top and the value 10 below: the
    // box at 181 has them at 182 and 191, or at 178 and 187 in the registration section with dy =
    // -4.
    const double caixas[5] = {133, 157, 181, 205, 229};
    const QString captions[5] = {
        QStringLiteral("(-) Desconto/Abatimento"), QStringLiteral("(-) Outras Deduções"),
        QStringLiteral("(+) Mora/Multa"), QStringLiteral("(+) Outros Acréscimos"),
        QStringLiteral("(=) Valor Cobrado")};
    const char *const nomesCaption[5] = {"lblDescontoAbatimento", "lblOutrasDeducoes",
                                         "lblMoraMulta", "lblOutrosAcrescimos", "lblValorCobrado"};
    const char *const nomesValor[5] = {"txtValorDescontoAbatimento", "txtValorDescontoAbatimentoB",
                                       "txtValorMoraMulta", "txtValorMoraMultaB",
                                       "txtValorCobrado"};
    TQRLabel *rotulos[5], *valores[5];
    for (int i = 0; i < 5; ++i) {
        rotulos[i] = caption(nome(nomesCaption[i]), 515, caixas[i] + 1, 195, captions[i]);
        valores[i] = valor(nomesValor[i], 515, caixas[i] + 10, 198, taRightJustify);
    }
    // These two captions are kept because PreencheGrade blanks them for bank 341 without
    // registered collection.
    f.LblOutrasDeducoes = rotulos[1];
    f.LblOutrosAcrescimos = rotulos[3];
    f.ValorDescontoAbatimento = valores[0];
    // In spite of its name, this label belongs to the box of other deductions, and ValorMoraMultaB
    // to the box of other additions.
    f.ValorDescontoAbatimentoB = valores[1];
    f.ValorMoraMulta = valores[2];
    f.ValorMoraMultaB = valores[3];
    f.ValorCobrado = valores[4];
    // Payer and guarantor.
    caption(nome("lblSacado"), 1, 258, 30, QStringLiteral("Pagador"));
    f.SacadoNome = valor("txtSacadoNome", 32, 256, 475);
    f.SacadoRuaNumeroComplemento = valor("txtSacadoRuaNumeroComplemento", 32, 270, 475);
    f.SacadoCEPBairroCidadeEstado = valor("txtSacadoCEPBairroCidadeEstado", 32, 284, 475);
    // The registration section has no guarantor line. Its three fields stay null, and
    // PreencheGrade skips the guarantor when SacadoAvalistaNome is null.
    if (!registro) {
        f.LblSacadoAvalista =
            caption(nome("lblSacadoAvalista"), 2, 298, 68, QStringLiteral("Sacador / Avalista "));
        f.SacadoAvalistaNome = valor("txtSacadoAvalistaNome", 70, 297, 306);
        f.SacadoAvalistaCPFCGC = valor("txtSacadoAvalistaCPFCGC", 381, 297, 121);
        for (TQRLabel *r : {f.SacadoAvalistaNome, f.SacadoAvalistaCPFCGC}) {
            AlturaFonte(r, 8);
            r->Font()->SetStyle(fsBold);
            r->SetHeight(11);
        }
    }
    caption(nome("lblSacadoCPFCGC"), 515, 254, 195, QStringLiteral("CPF/CNPJ do Pagador"));
    f.SacadoCPFCGC = valor("txtSacadoCPFCGC", 528, 264, 181);
    f.SacadoCPFCGC->SetHeight(25);
    caption(nome("lblCodigoBaixa"), 515, 284, 195, QStringLiteral("Código de Baixa"));
    f.CodigoBaixa = valor("txtCodigoBaixa", 528, 294, 181);
    // The grid's rules.
    for (double y : {36.0, 59.0, 84.0, 108.0, 132.0, 252.0, 309.0})
        linha(0, y, 718, y);
    linha(0, 37, 0, 310);
    linha(716, 37, 716, 310);
    linha(512, 37, 512, 253);
    for (double y : {156.0, 180.0, 204.0, 228.0})
        linha(512, y, 718, y);
    // These three rules run through the document row and the currency row, while 309 below divides
    // the first and 96 and 180 the second. The page of bank 104 finds the rules at 96, 125 and 180
    // by these coordinates, so a change here must be made there too.
    for (double x : {125.0, 229.0, 381.0})
        linha(x, 85, x, 133);
    linha(309, 85, 309, 109);
    for (double x : {96.0, 180.0})
        linha(x, 109, x, 133);
}

// Builds the payer's receipt. The title, the small receipt title and the digitable line overlap
// near the top right, and for the general layout and bank 021 Preencher decides which of them
// show.
void TBoleto::MontaRecibo()
{
    auto *banda = new TQRSubDetail(this);
    banda->SetName(QStringLiteral("QRSubDetail1"));
    banda->SetParentReport(this);
    banda->SetHeight(367);
    QRSubDetail1 = banda;
    TFaixaBoleto &f = FFaixas[TFaixaBoleto::Recibo];
    f.Banda = banda;
    MontaCabecalho(f, FVariante == TVariante::Banco021 ? QStringLiteral("1") : QString(), 24);
    f.LblReciboSacado = Rotulo(banda, QStringLiteral("lblReciboSacado"), 225, 12, 481, 18, 15,
                               QStringLiteral("Recibo do Pagador"), taRightJustify);
    f.LblReciboPagador = Rotulo(banda, QStringLiteral("lblReciboPagador"), 226, -6, 481, 16, 13,
                                QString(), taRightJustify);
    f.LinhaDigitavel = Rotulo(banda, QStringLiteral("txtLinhaDigitavel"), 224, 17, 481, 18, 15,
                              QString(), taRightJustify);
    MontaGrade(f, QString(), 0);
    Rotulo(banda, QStringLiteral("lblCheque1"), 8, 310, 500, 9, 8,
           QStringLiteral("Recebimento através do cheque núm.                             do "
                          "banco"));
    Rotulo(banda, QStringLiteral("lblCheque2"), 8, 319, 500, 9, 8,
           QStringLiteral("Esta quitação só terá validade após o pagamento do cheque pelo"));
    Rotulo(banda, QStringLiteral("lblCheque3"), 8, 328, 500, 9, 8,
           QStringLiteral("banco pagador."));
    Rotulo(banda, QString(), 516, 311, 195, 9, 8, QStringLiteral("Autenticação mecânica"));
    // Named because the page of bank 104 looks the cut line up by this name to move it down.
    Linha(banda, -1, 343, 720, 343)->SetName(QStringLiteral("linCorte"));
}

// Builds the registration section, which has neither digitable line nor bar code; its
// LinhaDigitavel stays null.
void TBoleto::MontaRegistro()
{
    auto *banda = new TQRSubDetail(this);
    banda->SetName(QStringLiteral("QRFichaRegistro"));
    banda->SetParentReport(this);
    banda->SetHeight(339);
    QRFichaRegistro = banda;
    TFaixaBoleto &f = FFaixas[TFaixaBoleto::Registro];
    f.Banda = banda;
    MontaCabecalho(f, QString(), 24);
    // The grid of the payer's receipt, four pixels higher up.
    Desloca(banda, -100, -4);
    Rotulo(banda, QStringLiteral("lblFichaCaixa"), 224, 13, 481, 18, 16,
           QStringLiteral("Ficha de Registro"), taRightJustify);
    MontaGrade(f, QStringLiteral("2"), -4);
    Rotulo(banda, QString(), 516, 307, 195, 9, 8, QStringLiteral("Autenticação mecânica"));
    Linha(banda, -1, 333, 720, 333)->SetName(QStringLiteral("linCorte2"));
}

// Builds the compensation section, with the digitable line in the head and the bar code under the
// grid. It also holds the QR picture that Preencher tests to learn whether the layout shows PIX
// codes.
void TBoleto::MontaCompensacao()
{
    auto *banda = new TQRBand(this, rbSummary);
    banda->SetName(QStringLiteral("bandDetalhe"));
    banda->SetParentReport(this);
    banda->SetHeight(378);
    banda->SetAlignToBottom(false);
    bandDetalhe = banda;
    TFaixaBoleto &f = FFaixas[TFaixaBoleto::Compensacao];
    f.Banda = banda;
    MontaCabecalho(f, QString(), 24);
    f.LinhaDigitavel = Rotulo(banda, QStringLiteral("txtLinhaDigitavel3"), 225, 16, 481, 18, 16,
                              QString(), taCenter);
    MontaGrade(f, QStringLiteral("3"), 0);
    imgCodigoBarras3 = new TQRDrawing(this);
    imgCodigoBarras3->SetName(QStringLiteral("imgCodigoBarras3"));
    imgCodigoBarras3->SetParent(banda);
    // Starts below the grid, whose last horizontal rule is at 309, and ends at 316 + 49 = 365 in a
    // band 378 high.
    imgCodigoBarras3->SetBounds(0, 316, 415, 49);
    Rotulo(banda, QString(), 460, 311, 255, 9, 8,
           QStringLiteral("Autenticação mecânica - Ficha de Compensação"), taRightJustify);
}

// ---- Filling ---------------------------------------------------------------------------------

void TBoleto::MostraLogo(TFaixaBoleto &AFaixa, const QString &ALogo, const QString &ABanco,
                         bool AAFrente)
{
    // Box names are unique within a band, so the search ends at the first match. If the layout has
    // no box of that name, nothing changes.
    for (auto &[logo, imagem] : AFaixa.Logos) {
        if (logo != ALogo)
            continue;
        // The bank's picture, when the logo folder has one; without it the name label keeps
        // the bank's name.
        const QImage figura = LogoDoArquivo(ABanco);
        imagem->SetPicture(figura);
        // Both conditions matter: emptying the name without a picture would leave the head without
        // any sign of the bank. With AAFrente false, the name and the stacking order stay as they
        // are.
        if (AAFrente && !figura.isNull()) {
            imagem->BringToFront();
            Texto(AFaixa.NomeBanco, QString());
        }
        return;
    }
}

// Fills the head of a band: name or logo, payment-place caption and bank-code box. The name comes
// first, since MostraLogo may empty it and the general payment-place caption reads what is left in
// the label.
void TBoleto::PreencheCabecalho(TFaixaBoleto &f, const TTextos &t)
{
    const QString &banco = t.Banco;
    const QString &corresp = t.Correspondente;
    Texto(f.NomeBanco, t.NomeBanco);
    // Clears the boxes so that the table below starts from none; a picture is then set only for
    // the title's own bank.
    for (auto &logo : f.Logos)
        logo.second->SetPicture(QImage());
    if (FVariante == TVariante::Geral) {
        // Where the layout puts the name (the registration section's head four pixels higher
        // up), unless bank 594's large name moves it below.
        f.NomeBanco->SetTop(f.Tipo == TFaixaBoleto::Registro ? -1 : 3);
        TamanhoFonte(f.NomeBanco, 10);
        bool comLogo = false;
        for (const TLogoBanco &l : LogosBancos)
            if (banco == QLatin1String(l.Banco)) {
                MostraLogo(f, QString::fromLatin1(l.Logo), banco, l.AFrente);
                comLogo = true;
            }
        // Bank 594 has no entry in the logo table and shows large text in place of a picture. The
        // top differs by section: 4 in the payer's receipt, 1 in the registration section and 5 in
        // the others.
        if (!comLogo && banco == u"594") {
            Texto(f.NomeBanco, QStringLiteral("ASA"));
            f.NomeBanco->BringToFront();
            TamanhoFonte(f.NomeBanco, 19);
            f.NomeBanco->SetTop(f.Tipo == TFaixaBoleto::Recibo     ? 4
                                : f.Tipo == TFaixaBoleto::Registro ? 1
                                                                   : 5);
        } else if (!comLogo && banco == u"004") {
            TamanhoFonte(f.NomeBanco, 8);
        }
    } else if (FVariante == TVariante::Banco021) {
        MostraLogo(f, QStringLiteral("Banestes"), banco, true);
    } else if (FVariante == TVariante::Banco104) {
        MostraLogo(f, QString(), banco, true);
        if (!f.Logos.empty() && !f.Logos.front().second->Picture().isNull())
            Texto(f.NomeBanco, QString());
    } else {
        MostraLogo(f, QString(), banco, false);
    }

    // The payment-place caption.
    if (f.LblLocalPagamento) {
        // The conditions are ordered: the layout variant decides before the bank code. The last
        // form quotes the name label as it stands now, so for bank 594 in the general layout it
        // ends in "ASA)" and not in the registered bank name.
        QString caption;
        if (FVariante == TVariante::Banco021)
            caption = f.LblLocalPagamento->Caption();
        else if (FVariante == TVariante::Banco104)
            caption = QStringLiteral("Local de Pagamento");
        else if (FVariante == TVariante::SemRegistro || banco == u"399")
            caption = QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do "
                                     "HSBC)");
        else if (banco == u"341")
            caption = QStringLiteral(
                "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
        else if (banco == u"409")
            caption =
                QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
        else if (banco == u"001" || banco == u"329" ||
                 (banco == u"237" && (corresp == u"229" || corresp == u"707")))
            caption = QStringLiteral("Local de Pagamento");
        else
            caption = QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer "
                                     "Agência ") +
                      (f.NomeBanco ? f.NomeBanco->Caption() : QString()) + u')';
        f.LblLocalPagamento->SetCaption(caption);
    }

    // The bank-code box.
    QString codigo = banco + u'-' + t.Titulo->Cedente()->ContaBancaria()->Banco()->Digito();
    // For bank 237 the correspondent decides: 229 gives 237-2, 707 gives 237-4, and others keep
    // the bank's own digit. Bank 094 shows 094-9 on the delivery receipt and 094-1 in the other
    // bands.
    if (FVariante == TVariante::Geral) {
        if (banco == u"237" && corresp == u"229")
            codigo = QStringLiteral("237-2");
        else if (banco == u"094")
            codigo =
                f.Tipo == TFaixaBoleto::Entrega ? QStringLiteral("094-9") : QStringLiteral("094-1");
        else if (banco == u"748")
            codigo = QStringLiteral("748-X");
        else if (banco == u"237" && corresp == u"707")
            codigo = QStringLiteral("237-4");
        else if (banco == u"329")
            codigo = QStringLiteral("329-8");
        else if (banco == u"208")
            codigo = QStringLiteral("208-1");
    }
    Texto(f.CodigoBanco, codigo);
}

// Fills the delivery receipt; Preencher calls it only when that band is enabled. It has its own
// code because this band lacks most pieces of the grid.
void TBoleto::PreencheEntrega(const TTextos &t)
{
    TFaixaBoleto &f = FFaixas[TFaixaBoleto::Entrega];
    const TblTitulo *titulo = t.Titulo;
    const TblCedente *cedente = titulo->Cedente();
    PreencheCabecalho(f, t);
    // Bank 409 in the general layout keeps the letter case of the title's text; the others get
    // capitals.
    Texto(f.LocalPagamento, t.Banco == u"409" && FVariante == TVariante::Geral
                                ? titulo->LocalPagamento()
                                : titulo->LocalPagamento().toUpper());
    Texto(f.DataVencimento, Data(titulo->DataVencimento()));
    QString nome = cedente->Nome().toUpper();
    if (t.Correspondente == u"707" && FVariante != TVariante::Banco021)
        nome += QStringLiteral(" / BANCO DAYCOVAL S.A");
    Texto(f.NomeCedente, nome);
    Texto(f.AgenciaCodigoCedente, t.AgenciaCodigoCedente);
    Texto(f.NumeroDocumento, titulo->NumeroDocumento());
    Texto(f.DataProcessamento, t.Hoje);
    Texto(f.NossoNumero, t.NossoNumero);
    Texto(f.EspecieMoeda, (t.Banco == u"399" && FVariante == TVariante::Geral) ||
                                  FVariante == TVariante::SemRegistro
                              ? QStringLiteral("REAL")
                              : QStringLiteral("R$"));
    Texto(f.ValorDocumento, Valor(titulo->ValorDocumento()));
    Texto(f.SacadoNome, titulo->Sacado()->Nome().toUpper());
}

// Fills the grid of a section and its head through PreencheCabecalho. The same code serves three
// sections and four variants: a missing piece is skipped through its null pointer, and differences
// in content are chosen by Tipo, variant and bank code.
void TBoleto::PreencheGrade(TFaixaBoleto &f, const TTextos &t)
{
    const TblTitulo *titulo = t.Titulo;
    const TblCedente *cedente = titulo->Cedente();
    const TblContaBancaria *conta = cedente->ContaBancaria();
    const TblPessoa *sacado = titulo->Sacado();
    const QString &banco = t.Banco;
    const bool geral = FVariante == TVariante::Geral;
    const bool semRegistro = FVariante == TVariante::SemRegistro;
    const bool recibo = f.Tipo == TFaixaBoleto::Recibo;
    const bool registro = f.Tipo == TFaixaBoleto::Registro;
    const bool compensacao = f.Tipo == TFaixaBoleto::Compensacao;
    PreencheCabecalho(f, t);

    // Payment place and due date.
    Texto(f.LocalPagamento,
          banco == u"409" && geral ? titulo->LocalPagamento() : titulo->LocalPagamento().toUpper());
    // Bank 001 in the general layout gets 7 points and the rest of these two variants 8. The other
    // variants keep the size from the layout.
    if (f.LocalPagamento && (geral || FVariante == TVariante::Banco021))
        TamanhoFonte(f.LocalPagamento, banco == u"001" && geral ? 7 : 8);
    Texto(f.DataVencimento, Data(titulo->DataVencimento()));

    // Beneficiary: the correspondents' rules (bank 021 only in the registration section).
    QString nome = cedente->Nome().toUpper();
    // For bank 021 the correspondent's addition to the name appears in the registration section
    // alone; the remaining variants have it in the three grids.
    const bool regrasCorrespondente = FVariante != TVariante::Banco021 || registro;
    // Without registration the CNPJ follows the name unless the correspondent is 707. With
    // registration only correspondent 637 brings the CNPJ, and an empty number adds nothing in
    // either case.
    if (semRegistro) {
        if (t.Correspondente == u"707")
            nome += QStringLiteral(" / BANCO DAYCOVAL S.A");
        else if (!cedente->NumeroCPFCGC().isEmpty())
            nome += QStringLiteral("      CNPJ: ") + cedente->NumeroCPFCGC();
    } else if (regrasCorrespondente && t.Correspondente == u"707") {
        nome += QStringLiteral(" / BANCO DAYCOVAL S.A");
    } else if (regrasCorrespondente && t.Correspondente == u"637" &&
               !cedente->NumeroCPFCGC().isEmpty()) {
        nome += QStringLiteral("      CNPJ: ") + cedente->NumeroCPFCGC();
    }
    Texto(f.NomeCedente, nome);
    if (f.EnderecoCedente && !semRegistro) {
        // Index into the position tables below: payer's receipt, registration section,
        // compensation section.
        const int i = recibo ? 0 : registro ? 1 : 2;
        // The compensation section of bank 021 does not show the address, even when the
        // beneficiary has one.
        const bool comEndereco = !cedente->EnderecoCedente().isEmpty() &&
                                 !(FVariante == TVariante::Banco021 && compensacao);
        if (comEndereco) {
            // With an address the name stands beside its caption at x = 48 and the address goes
            // below. In the payer's receipt the caption is at 63, the name at 61 and the address
            // at 74.
            const double topoNome[3] = {61, 59, 63}, topoEndereco[3] = {74, 72, 76},
                         topoCaption[3] = {63, 61, 65};
            f.EnderecoCedente->SetCaption(cedente->EnderecoCedente());
            f.EnderecoCedente->SetEnabled(true);
            Posiciona(f.NomeCedente, 48, topoNome[i]);
            Posiciona(f.EnderecoCedente, -1, topoEndereco[i]);
            Posiciona(f.LblNomeCedente, -1, topoCaption[i]);
        } else {
            // Without an address the name drops below its caption and starts at x = 8. In the
            // payer's receipt the caption is at 61 and the name at 71.
            const double topoNome[3] = {71, 68, 72}, topoCaption[3] = {61, 59, 61};
            f.EnderecoCedente->SetCaption(QString());
            f.EnderecoCedente->SetEnabled(false);
            f.EnderecoCedente->SendToBack();
            Posiciona(f.NomeCedente, 8, topoNome[i]);
            Posiciona(f.LblNomeCedente, -1, topoCaption[i]);
        }
    }
    Texto(f.AgenciaCodigoCedente, t.AgenciaCodigoCedente);

    // Instructions caption.
    if (f.LblInstrucoes) {
        // The value S names the guarantor as responsible for the instructions; other values, an
        // empty one included, name the beneficiary.
        const bool sacador = conta->BoletoResponsabilidade() == u"S";
        if (FVariante == TVariante::Banco104)
            f.LblInstrucoes->SetCaption(
                sacador
                    ? (registro ? QStringLiteral(
                                      "Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                                : QStringLiteral(
                                      "Instruções (Texto de Responsabilidade do Sacador/Avalista)"))
                    : QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)"));
        else
            f.LblInstrucoes->SetCaption(
                sacador ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de "
                                         "exclusiva responsabilidade do Sacador/Avalista.)")
                        : QStringLiteral("Instruções (Todas as informações deste bloqueto são de "
                                         "exclusiva responsabilidade do beneficiário.)"));
    }

    // The document and currency rows.
    Texto(f.DataDocumento, Data(titulo->DataDocumento()));
    Texto(f.NumeroDocumento, titulo->NumeroDocumento());
    Texto(f.CIP, t.CIP);
    Texto(f.NossoNumero, t.NossoNumero);
    Texto(f.UsoBanco, t.UsoBanco);
    // The variant without registration leaves document kind, acceptance and processing date blank.
    if (semRegistro) {
        Texto(f.EspecieDocumento, QString());
        Texto(f.Aceite, QString());
        Texto(f.DataProcessamento, QString());
    } else {
        Texto(f.EspecieDocumento,
              banco == u"399" && geral ? QStringLiteral("PD") : t.EspecieDocumento);
        Texto(f.Aceite,
              titulo->AceiteDocumento() == adSim ? QStringLiteral("S") : QStringLiteral("N"));
        Texto(f.DataProcessamento, t.Hoje);
    }
    Texto(f.Carteira,
          banco == u"033" && geral && t.Carteira == u"101" ? QStringLiteral("RCR") : t.Carteira);
    Texto(f.EspecieMoeda, (banco == u"399" && geral) || semRegistro ? QStringLiteral("REAL")
                                                                    : QStringLiteral("R$"));
    Texto(f.QuantidadeMoeda, QString());
    Texto(f.ValorMoeda, QString());
    Texto(f.ValorDocumento, Valor(titulo->ValorDocumento()));

    // Instructions and the PIX QR code.
    if (f.Instrucoes) {
        // RestauraMolde does not restore memo lines, so without this call the instructions of the
        // previous title would stay above the new ones.
        f.Instrucoes->Lines()->Clear();
        f.Instrucoes->Lines()->AddStrings(t.Instrucoes);
    }
    if (f.QRCode) {
        const bool comQr = !t.QRCode.isNull();
        f.QRCode->SetPicture(t.QRCode);
        f.QRCode->SetEnabled(comQr);
        if (f.Instrucoes) {
            // Makes room for the picture: the memo starts at 8 and now ends at 376, left of the QR
            // code at 381. The smaller font makes up for part of the lost width.
            f.Instrucoes->SetWidth(comQr ? 368 : 502);
            TamanhoFonte(f.Instrucoes, comQr ? 6 : 7);
        }
    }

    // The value boxes.
    const bool semCarteira341 = geral && banco == u"341" && titulo->CobrancaRegistrada() == 0;
    // A discount of 0 leaves the box empty, as ValorPositivo gives no text for it.
    Texto(f.ValorDescontoAbatimento,
          semCarteira341 ? QString() : ValorPositivo(titulo->DescontoAbatimento()));
    Texto(f.ValorDescontoAbatimentoB, QString());
    Texto(f.ValorMoraMulta, QString());
    // Holds the other credits, in the box of other additions; the fine and interest box above is
    // left blank.
    Texto(f.ValorMoraMultaB,
          semCarteira341 ? QString() : ValorPositivo(titulo->ValorOutrosCreditos()));
    Texto(f.ValorCobrado, semCarteira341 ? QString() : ValorPositivo(titulo->ValorCobrado()));
    if (semCarteira341) {
        // Must follow the general wallet text set further up, which would otherwise overwrite the
        // blank.
        Texto(f.Carteira, QString());
        Texto(f.LblOutrasDeducoes, QString());
        Texto(f.LblOutrosAcrescimos, QString());
    }

    // Payer.
    Texto(f.SacadoNome, sacado->Nome().toUpper());
    // The masks expect bare digits: 11122233344 becomes 111.222.333-44 for a person, and
    // 11222333000144 becomes 11.222.333/0001-44 for a company. Another kind of registration is
    // printed as stored, without prefix.
    switch (sacado->TipoInscricao()) {
    case tiPessoaFisica:
        Texto(f.SacadoCPFCGC,
              QStringLiteral("CPF: ") + AplicarMascara(QStringLiteral("!000\\.000\\.000\\-00;0; "),
                                                       sacado->NumeroCPFCGC()));
        break;
    case tiPessoaJuridica:
        Texto(f.SacadoCPFCGC, QStringLiteral("CNPJ: ") +
                                  AplicarMascara(QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; "),
                                                 sacado->NumeroCPFCGC()));
        break;
    case tiOutro:
        Texto(f.SacadoCPFCGC, sacado->NumeroCPFCGC());
        break;
    }
    const TblEndereco *endereco = sacado->Endereco();
    Texto(f.SacadoRuaNumeroComplemento,
          (endereco->Rua() + QStringLiteral(", ") + endereco->Numero() + QStringLiteral("   ") +
           endereco->Complemento())
              .toUpper());
    // The postal code goes through a mask too, so 01234567 prints as 01234-567.
    Texto(f.SacadoCEPBairroCidadeEstado,
          (AplicarMascara(QStringLiteral("00000-000;0; "), endereco->CEP()) +
           QStringLiteral("    ") + endereco->Bairro() + QStringLiteral("    ") +
           endereco->Cidade() + QStringLiteral("    ") + endereco->Estado())
              .toUpper());
    // The write-off code repeats the nosso número. It stays blank in the variant without
    // registration and, in the general layout, for bank 399 without registered collection.
    if (semRegistro)
        Texto(f.CodigoBaixa, QString());
    else if (geral)
        Texto(f.CodigoBaixa,
              banco != u"399" || titulo->CobrancaRegistrada() != 0 ? t.NossoNumero : QString());
    else
        Texto(f.CodigoBaixa, t.NossoNumero);

    // Guarantor.
    if (f.SacadoAvalistaNome) {
        const TblPessoa *avalista = titulo->SacadoAvalista();
        // An empty name means there is no guarantor.
        if (!avalista->Nome().isEmpty()) {
            Texto(f.SacadoAvalistaNome, avalista->Nome().toUpper());
            Texto(f.SacadoAvalistaCPFCGC,
                  QStringLiteral("CNPJ: ") +
                      AplicarMascara(QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; "),
                                     avalista->NumeroCPFCGC()));
        } else {
            Texto(f.SacadoAvalistaNome, QString());
            Texto(f.SacadoAvalistaCPFCGC, QString());
            // The caption goes too, so no label stands beside an empty line. RestauraMolde brings
            // it back for the next title.
            Texto(f.LblSacadoAvalista, QString());
        }
    }
}

// Records the layout at the first filling and writes it back at the later ones. This lets the
// filling blank captions, move pieces or change fonts without undoing them, and keeps one title's
// changes out of the next page.
void TBoleto::RestauraMolde()
{
    if (!FMolde) {
        // The first filling: the layout as the constructors left it.
        FMolde = std::make_unique<TMolde>();
        // Counts the pieces first, so that the vector is allocated once.
        size_t pecas = 0;
        for (int b = 0; b < BandCount(); ++b)
            pecas += size_t(Bands(b)->PrintableCount());
        FMolde->Bandas.reserve(size_t(BandCount()));
        FMolde->Pecas.reserve(pecas);
        for (int b = 0; b < BandCount(); ++b) {
            TQRCustomBand *banda = Bands(b);
            FMolde->Bandas.push_back(
                {banda, banda->Enabled(), banda->Height(), banda->PrintableOrder()});
            for (TQRPrintable *p : banda->PrintableOrder()) {
                // The page's texts and pictures are labels and pictures of those very classes.
                const std::type_info &tipo = typeid(*p);
                auto *rotulo = tipo == typeid(TQRLabel) ? static_cast<TQRLabel *>(p) : nullptr;
                auto *imagem = tipo == typeid(TQRImage) ? static_cast<TQRImage *>(p) : nullptr;
                FMolde->Pecas.push_back({p, rotulo, imagem, p->Enabled(), p->Left(), p->Top(),
                                         p->Width(), p->Height(), p->Font()->Font(),
                                         rotulo ? rotulo->Caption() : QString(),
                                         imagem ? imagem->Picture() : QImage()});
            }
        }
        // The layout is still untouched at this point, so there is nothing to write back.
        return;
    }
    for (const TMolde::TBanda &b : FMolde->Bandas) {
        b.Banda->SetEnabled(b.Enabled);
        b.Banda->SetHeight(b.Height);
        b.Banda->SetPrintableOrder(b.Ordem);
    }
    for (const TMolde::TPeca &p : FMolde->Pecas) {
        p.Peca->SetEnabled(p.Enabled);
        p.Peca->SetBounds(p.Left, p.Top, p.Width, p.Height);
        // Qt fonts share their data until one is changed, so this cheap test skips the assignment
        // where the filling left the font alone.
        if (!p.Peca->Font()->Font().isCopyOf(p.Fonte))
            p.Peca->Font()->Assign(p.Fonte);
        if (p.Rotulo)
            p.Rotulo->SetCaption(p.Caption);
        if (p.Imagem)
            p.Imagem->SetPicture(p.Figura);
    }
}

// Fills the page with one title and can be called again on the same page for the next. The title
// is read, not kept. An exception leaves the page partly filled, but the next call starts again
// from the recorded layout.
void TBoleto::Preencher(TblTitulo *ATitulo)
{
    // Every filling starts from the layout as built; the memos' lines and the bar code are set
    // by every filling.
    RestauraMolde();
    const TblCedente *cedente = ATitulo->Cedente();
    const TblContaBancaria *conta = cedente->ContaBancaria();
    TTextos t;
    t.Titulo = ATitulo;
    t.Banco = conta->Banco()->Codigo();
    t.Correspondente = conta->BancoCorrespondente();

    // 1. Working texts and the nosso-número check.
    t.AgenciaCodigoCedente =
        FVariante == TVariante::SemRegistro || (FVariante == TVariante::Geral && t.Banco == u"399")
            ? cedente->CodigoCedente()
            : conta->CodigoAgencia() + u'/' + cedente->CodigoCedente();
    const QString nossoNumero = ATitulo->NossoNumero();
    // The number must be numeric and not zero, so "000" is refused like an empty text. The empty
    // test comes first because StrToFloat cannot convert an empty text.
    if (nossoNumero.isEmpty() || StrToFloat(nossoNumero) == 0)
        throw Exception(QStringLiteral("Nosso Número em branco ou Inválido (") + nossoNumero +
                        QStringLiteral(")!"));
    // Appends the check digit when the account asks for it: 123 with digit 4 prints as 123-4. The
    // bank's rule class receives this form and may replace it.
    t.NossoNumero = conta->ImprimirDigitoBoleto() == 1 && FVariante != TVariante::SemRegistro
                        ? nossoNumero + u'-' + ATitulo->CalcularDigitoNossoNumero()
                        : nossoNumero;
    t.Carteira = ATitulo->Carteira();
    t.CIP = conta->CIP();
    // The BR Code exactly as the title holds it, one pixel per module, stretched by the
    // picture; a payload that is not a sound BR Code fails the page. Layouts without the
    // picture draw none.
    const TQrCodePIX *pix = ATitulo->QRCodePix();
    // The compensation section stands for the whole page here, since MontaGrade gives the QR
    // picture to its three sections or to none.
    if (FFaixas[TFaixaBoleto::Compensacao].QRCode && ATitulo->EmissaoQrCode()->Gerar() == 1 &&
        pix && !pix->QrCode().isEmpty())
        t.QRCode = ImagemQRCodePix(pix->QrCode(), 1);

    // 2. The bank's own box texts.
    if (TblRegrasBancoFactory fabrica = FindBancoClass(QStringLiteral("TblBanco") + t.Banco)) {
        std::unique_ptr<TblRegrasBanco> regras = fabrica();
        // Formatting is optional for a rule class, so it is called only when the class publishes
        // the method.
        if (regras->PublicaMetodo(QStringLiteral("FormatarBoleto")))
            regras->FormatarBoleto(ATitulo, t.AgenciaCodigoCedente, t.NossoNumero, t.Carteira,
                                   t.EspecieDocumento, t.UsoBanco);
    }

    // 3. Instruction lines.
    const QStringList proprias = Linhas(*ATitulo->Instrucoes());
    // Bank 329 in the general layout prints the title's own lines before the generated ones;
    // elsewhere they follow them.
    const bool antes = FVariante == TVariante::Geral && t.Banco == u"329";
    if (antes)
        t.Instrucoes << proprias;
    // The generated sentences depend on this setting of the title, while its own lines are added
    // regardless. A sentence is left out when its date or amount is 0.
    if (ATitulo->GeraObsevacaoPadraoVariaveis() == 1) {
        if (ATitulo->DataProtesto() != 0)
            t.Instrucoes << QStringLiteral("Protestar em ") + Data(ATitulo->DataProtesto());
        // An abatement without a date of its own is valid until the due date.
        if (ATitulo->ValorAbatimento().ToDouble() != 0)
            t.Instrucoes << QStringLiteral("Conceder abatimento de ") +
                                Quantia(ATitulo->ValorAbatimento()) +
                                QStringLiteral(" para pagamento até ") +
                                Data(ATitulo->DataAbatimento() != 0 ? ATitulo->DataAbatimento()
                                                                    : ATitulo->DataVencimento());
        // A discount without a date drops the deadline phrase instead of falling back to the due
        // date, and the interest sentence does the same.
        if (ATitulo->ValorDesconto().ToDouble() != 0)
            t.Instrucoes << QStringLiteral("Conceder desconto de ") +
                                Quantia(ATitulo->ValorDesconto()) +
                                (ATitulo->DataDesconto() != 0
                                     ? QStringLiteral(" para pagamento até ") +
                                           Data(ATitulo->DataDesconto())
                                     : QString());
        if (ATitulo->ValorMoraJuros().ToDouble() != 0)
            t.Instrucoes << QStringLiteral("Cobrar juros de ") +
                                Quantia(ATitulo->ValorMoraJuros()) +
                                QStringLiteral(" por dia de atraso") +
                                (ATitulo->DataMoraJuros() != 0
                                     ? QStringLiteral(" para pagamento a partir de ") +
                                           Data(ATitulo->DataMoraJuros())
                                     : QString());
    }
    if (!antes)
        t.Instrucoes << proprias;
    // Correspondent 320 adds the beneficiary's company name, CNPJ and address after the other
    // lines. The sentence about the assigned title is left out in the variant without
    // registration.
    if (t.Correspondente == u"320" && FVariante != TVariante::Banco021) {
        const TblEndereco *e = cedente->Endereco();
        const QString endereco = e->Rua() + QStringLiteral(", ") + e->Numero() +
                                 QStringLiteral(" - ") + e->CEP() + u' ' + e->Bairro() + u' ' +
                                 e->Cidade() + u' ' + e->Estado();
        if (FVariante != TVariante::SemRegistro)
            t.Instrucoes << QStringLiteral(
                                "Titulo cedido fiduciariamente, não pagar diretamente a ") +
                                cedente->RazaoSocial();
        t.Instrucoes << cedente->RazaoSocial() + QStringLiteral(" CNPJ: ") +
                            cedente->NumeroCPFCGC();
        t.Instrucoes << endereco;
    }

    // 4. The report's title; reading the bank's name fails for a bank without rule class.
    t.NomeBanco = conta->Banco()->Nome();
    SetReportTitle(
        FVariante == TVariante::SemRegistro
            ? QStringLiteral("Cobrança - ") + ATitulo->NumeroDocumento() + QStringLiteral(" - ") +
                  t.NomeBanco + QStringLiteral(" - Sacado: ") + ATitulo->Sacado()->Nome()
            : QStringLiteral(" Cobrança - ") + ATitulo->NumeroDocumento() + QStringLiteral("  ") +
                  t.NomeBanco + QStringLiteral(" - Sacado: ") + ATitulo->Sacado()->Nome());
    t.Hoje = Data(Now());
    // One object supplies both the digitable line and the bars, so the two printed forms come from
    // the same code.
    const std::unique_ptr<TblCodigoBarras> codigoBarras = ATitulo->CodigoBarra();
    t.LinhaDigitavel = codigoBarras->LinhaDigitavel();

    // 5. Delivery receipt.
    QRBandComprovanteEntrega->SetEnabled(ATitulo->ImprimeComprovanteEntrega() != aNao);
    if (QRBandComprovanteEntrega->Enabled())
        PreencheEntrega(t);

    // 6. Payer's receipt, with or without the digitable line.
    TFaixaBoleto &recibo = FFaixas[TFaixaBoleto::Recibo];
    PreencheGrade(recibo, t);
    // These two variants let the beneficiary choose: with the digitable line, the small receipt
    // title goes above it and the large title is hidden; without it, the large title shows alone.
    // The other variants print the line unconditionally.
    if (FVariante == TVariante::Geral || FVariante == TVariante::Banco021) {
        const bool comLinha = cedente->LinhaDigitavelRecibPagador() == u"1";
        Texto(recibo.LinhaDigitavel, comLinha ? t.LinhaDigitavel : QString());
        Mostra(recibo.LinhaDigitavel, comLinha);
        Texto(recibo.LblReciboPagador, comLinha ? QStringLiteral("Recibo Pagador") : QString());
        Mostra(recibo.LblReciboPagador, comLinha);
        Mostra(recibo.LblReciboSacado, !comLinha);
        if (comLinha) {
            // The labels overlap, so the stacking order follows the choice as well.
            recibo.LinhaDigitavel->BringToFront();
            recibo.LblReciboSacado->SendToBack();
        } else {
            recibo.LinhaDigitavel->SendToBack();
            recibo.LblReciboSacado->BringToFront();
        }
    } else {
        Texto(recibo.LinhaDigitavel, t.LinhaDigitavel);
    }

    // 7. Registration section.
    QRFichaRegistro->SetEnabled(ATitulo->ImprimeFichaRegistro() != tNao);
    if (QRFichaRegistro->Enabled())
        PreencheGrade(FFaixas[TFaixaBoleto::Registro], t);

    // 8. Compensation section, ending with the digitable line and the bar code.
    TFaixaBoleto &compensacao = FFaixas[TFaixaBoleto::Compensacao];
    PreencheGrade(compensacao, t);
    Texto(compensacao.LinhaDigitavel, t.LinhaDigitavel);
    int largura = 0;
    // Barras returns the start and width of the bars and sets largura to the total width, so it
    // must run before largura is used below.
    std::vector<std::pair<int, int>> barras = codigoBarras->Barras(&largura);
    std::vector<QRectF> retangulos;
    retangulos.reserve(barras.size());
    for (const auto &[x, w] : barras)
        retangulos.emplace_back(x, 0, w, 1);
    imgCodigoBarras3->SetRects(std::move(retangulos), QSizeF(largura, 1));
    // Comes last, so a derived page can add its own texts or change what the steps above have set.
    PreencheVariante(ATitulo);
}
