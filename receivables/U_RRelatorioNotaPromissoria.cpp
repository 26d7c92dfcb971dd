/*
 * Prints promissory notes for a list of receivable titles, each framed note followed by the titles
 * settled into it. ImprimeNotasPromissorias puts the keys in list 0 of the IN-clause table, and
 * Q_Relatorio reads its notes from that list. Abre builds the bands once, then reopens the query;
 * preview and PDF both go through it. While printing, AntesNota fills the note's labels from the
 * current row and opens Q_Titulos for it, and AntesTitulo fills each row of the list below.
 */
#include "receivables/U_RRelatorioNotaPromissoria.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/report/Extenso.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

ORLEX_HANDLERS(TF_RRelatorioNotaPromissoria)

namespace orlex::receivables {

QString NomeMes(int mes)
{
    static const char *const nomes[] = {"janeiro", "fevereiro", "março",    "abril",
                                        "maio",    "junho",     "julho",    "agosto",
                                        "setembro", "outubro",  "novembro", "dezembro"};
    // Months count from 1 and the array from 0, so 3 reads index 2, "março". A number outside 1 to
    // 12 gives an empty string instead of reading past the array.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString DataPorExtenso(TDateTime data)
{
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(data, ano, mes, dia);
    // The plain-number words carry a blank where a currency name would stand.
    return orlex::report::NumeroPorExtenso(dia) + QStringLiteral(" dia(s) do mês de ") +
           NomeMes(mes) + QStringLiteral(" do ano de ") + orlex::report::NumeroPorExtenso(ano) +
           u' ';
}

// Breaks the text into exactly two lines by measured width, with asterisks filling whatever the
// words leave free, so that nothing can be written in after them. If the label has room for "cem
// reais" and four asterisks, the first line is "cem reais * * * *" and the second is all
// asterisks.
QStringList DuasLinhasComAsteriscos(const QString &texto, TQRPrintable *rotulo)
{
    const QFont fonte = rotulo->ReportFont();
    const double largura = rotulo->Width();
    // The asterisks are added as separate words before the split, so the loop below wraps them
    // like the text itself. Empty parts are skipped, so double or trailing blanks in the text do
    // no harm.
    const QStringList palavras =
        (texto + QStringLiteral(" *").repeated(300)).split(u' ', Qt::SkipEmptyParts);
    QStringList linhas;
    QString linha;
    for (const QString &palavra : palavras) {
        const QString candidata = linha.isEmpty() ? palavra : linha + u' ' + palavra;
        // The width test is skipped while the line is empty: a single word wider than the label
        // then takes a line of its own instead of pushing out an empty one.
        if (!linha.isEmpty() && orlex::report::TextWidth(fonte, candidata) > largura) {
            linhas << linha;
            // Words that do not fit in two lines are dropped here. The variable linha still holds
            // the second line, already in the list, which is why the append after the loop first
            // checks the size.
            if (linhas.size() == 2)
                break;
            linha = palavra;
        } else {
            linha = candidata;
        }
    }
    if (linhas.size() < 2 && !linha.isEmpty())
        linhas << linha;
    // The return below reads entries 0 and 1, so the list must hold two even when the words ran
    // out early.
    while (linhas.size() < 2)
        linhas << QString();
    // Wrapping stops at a whole word, which can leave a gap at the right edge. These extra
    // asterisks run past the measured width to cover it.
    const QString enchimento = QStringLiteral(" *").repeated(80);
    return {linhas[0] + enchimento, linhas[1] + enchimento};
}

void ImprimeNotasPromissorias(const QList<double> &titulos)
{
    // List 0 is emptied first, or keys left from an earlier use would print as well. It must be
    // filled before Mostra, which opens the query that reads it.
    LimpaClausulaIn(0);
    for (double titulo : titulos)
        InsereClausulaIn(0, titulo);
    std::unique_ptr<TF_RRelatorioNotaPromissoria> nota(TF_RRelatorioNotaPromissoria::Create(nullptr));
    nota->Mostra();
}

} // namespace orlex::receivables

using namespace orlex::receivables;

namespace {

// Makes a label on the given band, owned by dono, so callers may drop the returned pointer when
// the text is fixed. Sizes above 10 get a height of 20, the others 17.
TQRLabel *Rotulo(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
                 const QString &texto = QString(), int tamanho = 10, bool negrito = false,
                 TAlignment alinhamento = taLeftJustify)
{
    auto *rotulo = new TQRLabel(dono);
    rotulo->SetParent(static_cast<TQRCustomBand *>(banda));
    rotulo->SetBounds(x, y, largura, tamanho > 10 ? 20 : 17);
    rotulo->SetCaption(texto);
    rotulo->Font()->SetSize(tamanho);
    if (negrito)
        rotulo->Font()->SetStyle(fsBold);
    rotulo->SetAlignment(alinhamento);
    return rotulo;
}

QString Texto(TDataSet *d, const char *campo)
{
    return d->FieldByName(QString::fromLatin1(campo))->AsString();
}

} // namespace

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria(TComponent *owner)
    : TF_Relatorio_Default(owner)
{
    // One row per note, for the keys in list 0. Both joins are inner, so a title without its
    // client or company row yields no note. COALESCE keeps one null part from making the whole
    // joined text null: a city "Santos" with no state gives "Santos/".
    Q_Relatorio = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Relatorio"),
        {QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.VALOR,"),
         QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC CGC_EMPRESA,"),
         QStringLiteral("       COALESCE(E.CIDADE, '') || '/' || COALESCE(E.UF, '') CIDADE_UF,"),
         QStringLiteral("       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE,"),
         QStringLiteral("       'RG: ' || COALESCE(C.INSCRICAO_ESTADUAL, '') RG_CLIENTE,"),
         QStringLiteral("       COALESCE(C.ENDERECO, '') || ' ' || COALESCE(C.NUMERO, '') || ' - ' ||"),
         QStringLiteral("       COALESCE(C.BAIRRO, '') || ' - ' || COALESCE(C.CIDADE, '') || '/' ||"),
         QStringLiteral("       COALESCE(C.UF, '') ENDERECO_CLIENTE, T.DATA_EMISSAO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
         QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER IN"),
         QStringLiteral("       (SELECT NUMERO FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 0)")});
    // Goes from the note's key through the link table to the receipts, and from each receipt to
    // the title it settled. VALOR is the title's own amount, while VALOR_LIQUIDO comes from the
    // receipt. AntesNota sets the parameter for each note.
    Q_Titulos = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Titulos"),
        {QStringLiteral("SELECT T.NUMERO_TITULO, T.VALOR, R.VALOR_LIQUIDO"),
         QStringLiteral("  FROM ORLEX_FIN.LINK_RECEBIMENTO_NOTA L"),
         QStringLiteral("  JOIN ORLEX_FIN.RECEBIMENTO_TITULO R ON R.ID_RECEBIMENTO_TITULO = L.ID_RECEBIMENTO_TITULO"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral(" WHERE L.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber")});
}

// The page and the bands, once the form's layout is loaded.
void TF_RRelatorioNotaPromissoria::Monta()
{
    // QRBandNota doubles as the mark that the layout exists. Without this return, a second preview
    // or export on the same form would add every band again.
    if (QRBandNota)
        return;
    TQRPage *pagina = QuickRep->Page();
    pagina->SetPaperSize(TQRPaperSize::Custom);
    pagina->SetWidth(210.08);
    pagina->SetLength(137.58);
    pagina->SetMargins(10);
    // An empty selection still produces a report instead of being refused.
    QuickRep->SetPrintIfEmpty(true);
    QuickRep->SetDataSet(Q_Relatorio);
    QuickRep->SetReportTitle(QStringLiteral("Nota Promissória"));
    QRBand2->SetEnabled(false);
    QRBandRodape->SetEnabled(false);

    // The note, framed; 718 layout pixels wide.
    QRBandNota = new TQRBand(this, rbDetail);
    QRBandNota->SetParentReport(QuickRep);
    QRBandNota->SetHeight(286);
    TQRFrame &moldura = QRBandNota->Frame();
    moldura.DrawTop = moldura.DrawBottom = moldura.DrawLeft = moldura.DrawRight = true;
    const double w = QRBandNota->Width();
    // Positions below derive from m and u. With w at 718, u is 702; the right half starts at 8 +
    // 351 = 359 and ends at 710, which leaves the same margin of 8 on both sides.
    const double m = 8;      // inner margin
    const double u = w - 2 * m;
    QRLabelVencimento = Rotulo(this, QRBandNota, m + u / 2, 8, u / 2, {}, 10, false, taRightJustify);
    QRLabelNumero = Rotulo(this, QRBandNota, m, 32, u / 2, {}, 11, true);
    QRLabelValor = Rotulo(this, QRBandNota, m + u / 2, 32, u / 2, {}, 11, true, taRightJustify);
    Rotulo(this, QRBandNota, m, 60, 40, QStringLiteral("Ao (s)"));
    QRLabelData1 = Rotulo(this, QRBandNota, m + 44, 60, u - 44);
    // Shares its row with the fixed text that follows. With u at 702 it is 358 wide and ends at
    // 366, and the text starts at 370, so changing the 344 or the 340 alone closes or widens that
    // gap of 4.
    QRLabelData2 = Rotulo(this, QRBandNota, m, 84, u - 344);
    Rotulo(this, QRBandNota, m + u - 340, 84, 340,
           QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA"), 10, false, taRightJustify);
    QRLabelEmpresa = Rotulo(this, QRBandNota, m, 108, u - 220);
    QRLabelCgcEmpresa = Rotulo(this, QRBandNota, m + u - 216, 108, 216, {}, 10, false, taRightJustify);
    Rotulo(this, QRBandNota, m, 132, 176, QStringLiteral("ou à sua ordem, a quantia de"));
    QRLabelExtenso1 = Rotulo(this, QRBandNota, m + 180, 132, u - 180);
    QRLabelExtenso2 = Rotulo(this, QRBandNota, m, 156, u);
    QRLabelPagavel = Rotulo(this, QRBandNota, m, 180, u);
    QRLabelEmitente = Rotulo(this, QRBandNota, m, 212, u - 280);
    QRLabelDataEmissao = Rotulo(this, QRBandNota, m + u - 270, 212, 270, {}, 10, false, taCenter);
    QRLabelCgcCliente = Rotulo(this, QRBandNota, m, 236, u - 280);
    // The signature line has the same left edge and width as the issue place and date above it, so
    // the two should be moved together.
    auto *assinatura = new TQRShape(this);
    assinatura->SetParent(static_cast<TQRCustomBand *>(QRBandNota));
    assinatura->SetShape(qrsHorLine);
    assinatura->SetBounds(m + u - 270, 250, 270, 2);
    QRLabelEndereco = Rotulo(this, QRBandNota, m, 260, u);
    // These four labels take the wrapped texts, and the bottom frame makes them look like ruled
    // lines filled in by hand.
    for (TQRLabel *linha : {QRLabelData1, QRLabelData2, QRLabelExtenso1, QRLabelExtenso2})
        linha->Frame().DrawBottom = true;
    QRBandNota->BeforePrint = [this](TObject *, bool &imprime) { AntesNota(imprime); };

    // The titles settled into the note.
    QRBandCabecalhoTitulos = new TQRBand(this, rbGroupHeader);
    QRBandCabecalhoTitulos->SetParentReport(QuickRep);
    QRBandCabecalhoTitulos->SetHeight(20);
    // The offsets 300, 440 and 580 and the width of 130 are repeated in the detail labels below; a
    // column stays aligned only if both are changed.
    Rotulo(this, QRBandCabecalhoTitulos, 300, 2, 130, QStringLiteral("Número Título"), 10, true);
    Rotulo(this, QRBandCabecalhoTitulos, 440, 2, 130, QStringLiteral("Valor Título"), 10, true,
           taRightJustify);
    Rotulo(this, QRBandCabecalhoTitulos, 580, 2, 130, QStringLiteral("Valor Liquidado"), 10, true,
           taRightJustify);
    // Gets no dataset here, since AntesNota chooses one for each note.
    QRSubDetailTitulos = new TQRSubDetail(this);
    QRSubDetailTitulos->SetParentReport(QuickRep);
    QRSubDetailTitulos->SetHeight(18);
    QRSubDetailTitulos->SetHeaderBand(QRBandCabecalhoTitulos);
    QRLabelReferente = Rotulo(this, QRSubDetailTitulos, 0, 1, 290,
                              QStringLiteral("Nota Promissória referente ao(s) Título(s) :"));
    QRLabelNumeroTitulo = Rotulo(this, QRSubDetailTitulos, 300, 1, 130);
    QRLabelValorTitulo = Rotulo(this, QRSubDetailTitulos, 440, 1, 130, {}, 10, false, taRightJustify);
    QRLabelValorLiquido = Rotulo(this, QRSubDetailTitulos, 580, 1, 130, {}, 10, false, taRightJustify);
    QRBandFimTitulos = new TQRBand(this, rbGroupFooter);
    QRBandFimTitulos->SetParentReport(QuickRep);
    QRBandFimTitulos->SetHeight(8);
    QRBandFimTitulos->Frame().DrawTop = true;
    QRSubDetailTitulos->SetFooterBand(QRBandFimTitulos);
    // The header turns the reference text on; every printed band of the list turns it off.
    QRBandCabecalhoTitulos->BeforePrint = [this](TObject *, bool &) {
        QRLabelReferente->SetEnabled(true);
    };
    QRSubDetailTitulos->BeforePrint = [this](TObject *, bool &imprime) { AntesTitulo(imprime); };
    // Switching the text off after printing, not before, lets the first row of each note's list
    // keep it while later rows go without.
    QRSubDetailTitulos->AfterPrint = [this](TObject *, bool) { QRLabelReferente->SetEnabled(false); };
}

// Runs before each note band prints, with Q_Relatorio on that note's row. The linked titles have
// to be opened here, because the list under the note prints next and takes its rows from
// Q_Titulos.
void TF_RRelatorioNotaPromissoria::AntesNota(bool &)
{
    TDataSet *d = Q_Relatorio;
    // The query may still be open for the previous note; closing it makes the new parameter value
    // take effect on Open.
    Q_Titulos->Close();
    Q_Titulos->ParamByName(QStringLiteral("sequencial_titulo_receber"))
        ->SetAsFloat(d->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
    Q_Titulos->Open();
    // Without linked titles the list prints its one empty band.
    QRSubDetailTitulos->SetDataSet(Q_Titulos->IsEmpty() ? nullptr : Q_Titulos);

    const TDateTime vencimento = d->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime();
    // A due date of 5 March 2024 gives "Vencimento 05 de março de 2024". The month name comes from
    // NomeMes, so it does not depend on the system's language.
    QRLabelVencimento->SetCaption(QStringLiteral("Vencimento ") +
                                  FormatDateTime(QStringLiteral("dd"), vencimento) +
                                  QStringLiteral(" de ") + NomeMes(MonthOf(vencimento)) +
                                  QStringLiteral(" de ") +
                                  FormatDateTime(QStringLiteral("yyyy"), vencimento));
    QRLabelNumero->SetCaption(QStringLiteral("Nº ") + Texto(d, "NUMERO_TITULO"));
    // The figures and the amount in words are both made from this one value, so they cannot
    // disagree on the note.
    const double valor = d->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    QRLabelValor->SetCaption(QStringLiteral("R$") + FormatFloat(QStringLiteral("#,##0.00"), valor));
    // The first label is passed for its font and width, which decide where the text breaks; its
    // caption is set only afterwards.
    const QStringList data = DuasLinhasComAsteriscos(DataPorExtenso(vencimento), QRLabelData1);
    QRLabelData1->SetCaption(data[0]);
    QRLabelData2->SetCaption(data[1]);
    QRLabelEmpresa->SetCaption(QStringLiteral("ao ") + Texto(d, "RAZAO_SOCIAL_EMPRESA"));
    QRLabelCgcEmpresa->SetCaption(QStringLiteral("CPF/CNPJ ") + Texto(d, "CGC_EMPRESA"));
    const QStringList extenso =
        DuasLinhasComAsteriscos(orlex::report::ValorPorExtenso(valor), QRLabelExtenso1);
    QRLabelExtenso1->SetCaption(extenso[0]);
    QRLabelExtenso2->SetCaption(extenso[1]);
    QRLabelPagavel->SetCaption(QStringLiteral("em moeda corrente deste país, pagável em ") +
                               Texto(d, "CIDADE_UF"));
    QRLabelEmitente->SetCaption(QStringLiteral("Emitente: ") + Texto(d, "RAZAO_SOCIAL_CLIENTE"));
    QRLabelDataEmissao->SetCaption(
        Texto(d, "CIDADE_UF") + QStringLiteral(", ") +
        FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                       d->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime()));
    QRLabelCgcCliente->SetCaption(QStringLiteral("CPF/CNPJ: ") + Texto(d, "CGC_CLIENTE") +
                                  QStringLiteral(", ") + Texto(d, "RG_CLIENTE"));
    QRLabelEndereco->SetCaption(QStringLiteral("Endereço: ") + Texto(d, "ENDERECO_CLIENTE"));
}

void TF_RRelatorioNotaPromissoria::AntesTitulo(bool &)
{
    // False for the single empty band of a note without linked titles, where no dataset is
    // attached, and at the end of the rows. The captions are then cleared, so no field is read
    // without a current row and no value stays from an earlier note.
    const bool linha = QRSubDetailTitulos->DataSet() && !Q_Titulos->Eof();
    QRLabelNumeroTitulo->SetCaption(linha ? Texto(Q_Titulos, "NUMERO_TITULO") : QString());
    QRLabelValorTitulo->SetCaption(
        linha ? FormatFloat(QStringLiteral("#,##0.00"), Q_Titulos->FieldByName(QStringLiteral("VALOR"))->AsFloat())
              : QString());
    QRLabelValorLiquido->SetCaption(
        linha ? FormatFloat(QStringLiteral("#,##0.00"),
                            Q_Titulos->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat())
              : QString());
}

// Common start of preview and export. Monta must come first, as it creates the sub-detail used
// below and ties the report to Q_Relatorio.
void TF_RRelatorioNotaPromissoria::Abre()
{
    Monta();
    // Closing first forces a fresh read, so a form used again picks up the keys now in list 0.
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    // With no note the list under it has nothing to print either.
    QRSubDetailTitulos->SetEnabled(!Q_Relatorio->IsEmpty());
}

void TF_RRelatorioNotaPromissoria::Mostra()
{
    Abre();
    QuickRep->Preview();
}

// Does not fill list 0 itself: the caller must have put the note keys there first, as
// ImprimeNotasPromissorias does for the preview.
void TF_RRelatorioNotaPromissoria::GravaPdf(const QString &arquivo)
{
    Abre();
    QuickRep->ExportToPdf(arquivo);
}
