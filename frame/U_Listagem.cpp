/*
 * Builds the body of a printed listing at run time from a plain description of its columns. Both
 * CriaRelatorio overloads end in MontaListagem: the grid one first turns the grid into column
 * records through ColunasDaGrade. MontaListagem binds the report to the data set and then places
 * one caption and one field text per record, deriving each left edge from what the header band
 * already holds, so the order of the records is the order on paper.
 */
#include "frame/U_Listagem.h"

ORLEX_HANDLERS(TF_Listagem)

namespace orlex::frame {

TAlignment AlinhamentoNumerico(const TField *campo)
{
    // The listed types are the number fields but the automatic counter.
    return campo && orlex::db::IsNumericType(campo->DataType()) && campo->DataType() != ftAutoInc
               ? taRightJustify
               : taLeftJustify;
}

// The alignment is a plain function pointer, so a lambda passed here must not capture anything.
std::vector<TColunaListagem> ColunasDaGrade(TDBGrid *grade, bool soVisiveis,
                                            TAlignment (*alinhamento)(const TColumn *coluna))
{
    std::vector<TColunaListagem> colunas;
    for (int i = 0; i < grade->ColumnCount(); ++i) {
        TColumn *c = grade->Columns(i);
        if (soVisiveis && !c->Visible())
            continue;
        const TAlignment a = alinhamento(c);
        colunas.push_back({c->FieldName(), c->Title(), c->Width(), a, a});
    }
    return colunas;
}

void MontaListagem(const TPartesListagem &partes, TDataSet *dados,
                   const std::vector<TColunaListagem> &colunas)
{
    // Without a data set the report is left as it was, its own data set included.
    if (!dados)
        return;
    TQuickRep *relatorio = partes.Relatorio;
    relatorio->SetDataSet(dados);
    // The width landscape A4 gains over portrait.
    constexpr double GanhoPaisagem = 328;
    // The blank between two columns, so that a right-aligned column's value and the next
    // column's left-aligned one read apart (bank 748 and agency 8806, not "7488806").
    constexpr double Espaco = 8;
    for (const TColunaListagem &coluna : colunas) {
        // The column starts 8 pixels after the rightmost printable in the header, or at 0 when the
        // header is empty. With widths 64 and 100 the first column spans 0 to 64 and the second 72
        // to 172.
        double esquerda = 0;
        for (int i = 0; i < partes.Cabecalho->PrintableCount(); ++i)
            esquerda = std::max(esquerda, partes.Cabecalho->Printables(i)->Right() + Espaco);
        auto *titulo = new TQRLabel(partes.Dono);
        titulo->SetParent(partes.Cabecalho);
        titulo->SetBounds(esquerda, 1, coluna.Largura, 15);
        titulo->SetCaption(coluna.Titulo);
        titulo->SetAutoSize(false);
        titulo->SetTransparent(true);
        titulo->Font()->SetSize(8);
        titulo->Font()->SetStyle(fsBold);
        titulo->SetAlignment(coluna.AlinhamentoTitulo);
        auto *texto = new TQRDBText(partes.Dono);
        texto->SetParent(partes.Detalhe);
        texto->SetBounds(esquerda, 1, coluna.Largura, 14);
        texto->SetAutoSize(false);
        texto->SetDataSet(dados);
        texto->SetDataField(coluna.Campo);
        texto->Font()->SetSize(8);
        texto->SetAlignment(coluna.Alinhamento);
        // The orientation test makes the turn happen at most once, so the footer texts are shifted
        // only once too.
        if (texto->Right() > partes.Detalhe->Width() &&
            relatorio->Page()->Orientation() == poPortrait) {
            relatorio->Page()->SetOrientation(poLandscape);
            for (TQRPrintable *p : partes.Rodape)
                p->SetLeft(p->Left() + GanhoPaisagem);
        }
        // The width is asked again, because the band may have grown with the page turn just above.
        // The caption has to go along with the field text: the next left edge is measured from the
        // header's printables, so a caption left behind would push the following columns to the
        // right.
        if (texto->Right() > partes.Detalhe->Width()) {
            delete texto;
            delete titulo;
        }
    }
}

} // namespace orlex::frame

void TF_Listagem::CriaRelatorio(TDBGrid *Grid)
{
    // A grid's title is aligned as its column.
    CriaRelatorio(Grid->DataSet(), orlex::frame::ColunasDaGrade(Grid, true, [](const TColumn *c) {
                      return c->Alignment();
                  }));
}

void TF_Listagem::CriaRelatorio(TDataSet *dados,
                                const std::vector<orlex::frame::TColunaListagem> &colunas)
{
    orlex::frame::MontaListagem(orlex::frame::PartesListagem(this), dados, colunas);
}
