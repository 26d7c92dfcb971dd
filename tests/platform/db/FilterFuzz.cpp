// The libFuzzer target of the data sets' filter expressions: any text is set as the filter of a
// small in-memory data set, which is then walked and edited. A refused expression raises the
// data set's own error and leaves it as it was; the cursor always stays within the rows shown.
#include "platform/db/DBClient.h"

#include <cstdint>

namespace {

TClientDataSet &Rows()
{
    static TComponent owner;
    static TClientDataSet *cds = [] {
        auto *c = new TClientDataSet(&owner);
        c->FieldDefs().Add("CODIGO", ftInteger);
        c->FieldDefs().Add("NOME", ftString, 40);
        c->FieldDefs().Add("VALOR", ftFloat);
        c->FieldDefs().Add("DATA", ftDateTime);
        c->CreateDataSet();
        const struct {
            int Codigo;
            const char *Nome;
            double Valor;
            int Dia;
        } rows[] = {
            {1, "Ana", 10.5, 0}, {2, "bruno", 20, 15}, {3, "", -3.25, 31}, {4, "d'Ávila", 0, 1}};
        for (const auto &r : rows) {
            c->Append();
            c->FieldByName("CODIGO")->SetAsInteger(r.Codigo);
            c->FieldByName("NOME")->SetAsString(QString::fromUtf8(r.Nome));
            c->FieldByName("VALOR")->SetAsFloat(r.Valor);
            if (r.Dia)
                c->FieldByName("DATA")->SetAsDateTime(EncodeDate(2026, 1, r.Dia));
            c->Post();
        }
        return c;
    }();
    return *cds;
}

void CheckCursor(TClientDataSet &cds)
{
    if (cds.RecNo() > cds.RecordCount() || (cds.RecordCount() > 0 && cds.RecNo() < 1))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TClientDataSet &cds = Rows();
    const QString filter = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool filtered = size % 2 == 0;
    try {
        cds.SetFiltered(filtered);
        cds.SetFilter(filter);
        cds.SetFiltered(true);
    } catch (const EDatabaseError &) {
    } catch (const EConvertError &) {
    }
    CheckCursor(cds);
    try {
        for (cds.First(); !cds.Eof(); cds.Next())
            CheckCursor(cds);
        if (!cds.IsEmpty()) {
            cds.Edit();
            cds.FieldByName("VALOR")->SetAsFloat(cds.FieldByName("VALOR")->AsFloat());
            cds.Post();
        }
        cds.Refresh();
    } catch (const EDatabaseError &) {
    } catch (const EConvertError &) {
    }
    CheckCursor(cds);
    cds.SetFiltered(false);
    cds.SetFilter(QString());
    if (cds.RecordCount() != 4)
        __builtin_trap();
    return 0;
}
