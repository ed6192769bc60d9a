// The typed contract classes: flags, setters, required elements, value objects and
// the element descriptions they carry.
#include <gtest/gtest.h>

#include "soap/enums.h"
#include "soap_fixture/fixture_types.gen.h"
#include "soap_gen/cep.gen.h"
#include "soap_gen/enumerations.gen.h"
#include "soap_gen/mde.gen.h"
#include "soap_gen/pamcard.gen.h"

namespace {

namespace c = wstest::Teste_Carga;
namespace f = wstest::Teste_Frota;
namespace pc = ws::pamcard;

// The flag records that the setter was called, whatever value it was given. Without it an empty
// text, a zero or a null object could not be told from an element that was left out.
TEST(Contract, SettingAnEmptyOrZeroValueSetsTheFlagAllTheSame)
{
    pc::requestTO request;
    EXPECT_FALSE(request.context_Specified());
    EXPECT_FALSE(request.fields_Specified());
    request.Setcontext("");
    EXPECT_TRUE(request.context_Specified());
    EXPECT_FALSE(request.fields_Specified());
    request.Setfields({});
    EXPECT_TRUE(request.fields_Specified());

    c::Carga2 carga;
    carga.SetNumero(0);
    EXPECT_TRUE(carga.Numero_Specified());
    EXPECT_FALSE(carga.Veiculo_Specified());
    carga.SetVeiculo(nullptr);  // written as nil
    EXPECT_TRUE(carga.Veiculo_Specified());
    EXPECT_EQ(carga.Veiculo(), nullptr);

    f::Veiculo2 veiculo;
    // An enumeration that was never set already reads as its first value, so setting that same
    // value changes nothing but the flag.
    EXPECT_EQ(veiculo.Tipo(), wstest::Teste_Enumeradores::TipoVeiculo::Tracao);  // the first value
    veiculo.SetTipo(wstest::Teste_Enumeradores::TipoVeiculo::Tracao);
    EXPECT_TRUE(veiculo.Tipo_Specified());
}

// Turns the presence of a member function into a compile-time truth value. It has to be a
// template: outside one, naming a missing member in a requires expression is an error instead of
// false.
template <class T>
concept HasCepFlag = requires(T s) { s.cep_Specified(); };
template <class T>
concept HasKeyFlag = requires(T s) { s.key_Specified(); };
template <class T>
concept HasQuantidadeFlag = requires(T s) { s.Quantidade_Specified(); };

// Required elements are checked from two sides: the typed class has no flag function to call, and
// the generic IsSpecified answers true for them even when no setter ran.
TEST(Contract, RequiredElementsHaveNoFlagAndAreAlwaysWritten)
{
    using ws::ActionWebService::CepStruct;
    static_assert(!HasCepFlag<CepStruct>);
    static_assert(HasKeyFlag<pc::fieldTO>);
    CepStruct cep;
    cep.Setcep("01310-100");
    EXPECT_EQ(cep.cep(), "01310-100");
    // Only cep was set above, yet each of the six elements has to count as specified. The names
    // are gathered along the way because their order in the shape is checked as well.
    std::vector<std::string_view> names;
    for (const soap::ElementInfo& e : CepStruct::shape.elements) {
        names.push_back(e.name);
        EXPECT_EQ(e.flags, 0u);
        EXPECT_TRUE(soap::IsSpecified(cep, e));
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));

    ws::U_KVR::NFeStruct nfe;
    EXPECT_EQ(nfe.nnf(), 0);
    EXPECT_EQ(ws::U_KVR::NFeStruct::shape.elements.size(), 14u);
    EXPECT_EQ(ws::U_KVR::NFeStruct::shape.Find("eventos")->type.kind, soap::XSKind::Int);

    c::Booking2 booking;  // all required: direct access, no flags
    booking.SetQuantidade(0);
    EXPECT_EQ(booking.Embarque(), nullptr);
    static_assert(!HasQuantidadeFlag<c::Booking2>);
}

// Compares the flags as whole values, so one flag too many fails just as a missing one does.
TEST(Contract, PaymentCardElementsAreUnqualifiedAndFieldsIsUnbounded)
{
    const auto& el = pc::requestTO::shape.elements;
    ASSERT_EQ(el.size(), 2u);
    EXPECT_EQ(el[0].flags, soap::efOptional | soap::efUnqualified);
    EXPECT_EQ(el[1].flags, soap::efOptional | soap::efNillable | soap::efUnbounded | soap::efUnqualified);
    EXPECT_EQ(el[1].item, "fields");
    // Shapes are compared by address: the array's item class must be the very shape object of
    // fieldTO, not one with equal contents.
    EXPECT_EQ(el[1].type.Array()->item.Class(), &pc::fieldTO::shape);
    EXPECT_EQ(pc::fieldTO::shape.elements[1].name, "value");
}

// The text form is what counts here: the trailing zero of "1.50" would be lost if the value passed
// through a plain number.
TEST(Contract, ADecimalIsWrittenBackAsItWasRead)
{
    c::Carga2 carga;
    auto peso = std::make_unique<soap::TXSDecimal>();
    peso->XSToNative("1.50");
    carga.SetPeso(std::move(peso));
    EXPECT_EQ(carga.Peso()->NativeToXS(), "1.50");
    carga.SetEmissao(std::make_unique<soap::TXSDateTime>());
    EXPECT_EQ(carga.Emissao()->NativeToXS(), "0001-01-01T00:00:00");
    // A conversion that fails must leave the old value in place, which the next line reads once
    // more.
    EXPECT_THROW(carga.Emissao()->XSToNative("31/12/2024"), soap::EXSConvertError);
    EXPECT_EQ(carga.Emissao()->NativeToXS(), "0001-01-01T00:00:00");
}

TEST(Contract, GenericAccessReadsWhatTheTypedSettersWrote)
{
    c::Carga2 carga;
    carga.SetNumero(42);
    carga.SetCodigos({7, 8});
    const auto& el = c::Carga2::shape.elements;
    EXPECT_EQ(std::get<std::int32_t>(soap::GetElement(carga, *c::Carga2::shape.Find("Numero"))), 42);
    // std::get throws if the value holds another alternative, so this also checks that an array
    // comes back as an ArrayRef. The items are then read by index, and codigos[1] is the second
    // number given to SetCodigos.
    auto codigos = std::get<soap::ArrayRef>(soap::GetElement(carga, el[0]));
    ASSERT_EQ(codigos.Size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(codigos[1]), 8);

    f::Veiculo2 veiculo;
    const soap::ElementInfo& tipo = *f::Veiculo2::shape.Find("Tipo");
    // The valid ordinals are 0 and 1, so 2 is the first one out of range. The refusal must come
    // before the object is touched, hence the check that the flag is still unset.
    EXPECT_THROW(soap::SetElement(veiculo, tipo, soap::EnumValue{2}), std::invalid_argument);  // two values only
    EXPECT_FALSE(veiculo.Tipo_Specified());
    soap::SetElement(veiculo, tipo, soap::EnumValue{1});
    EXPECT_EQ(veiculo.Tipo(), wstest::Teste_Enumeradores::TipoVeiculo::Reboque);
    // A text is refused even though it spells a valid name: the generic setter takes an
    // enumeration as an ordinal only.
    EXPECT_THROW(soap::SetElement(veiculo, tipo, std::string("Reboque")), std::invalid_argument);
}

// The name on the wire and the C++ identifier can differ: "Poupança" is written with its cedilla,
// while the identifier Poupanca is plain ASCII. Only the wire name is found by FromName.
TEST(Contract, AnEnumerationWritesAndReadsItsValuesByName)
{
    using ws::Dominio_ObjetosDeValor_Embarcador_Enumeradores::DiaSemana;
    using ws::Dominio_ObjetosDeValor_Embarcador_Enumeradores::TipoContaBanco;
    EXPECT_EQ(soap::FromName<TipoContaBanco>("Poupança"), TipoContaBanco::Poupanca);
    // The literal is split after \xa7 because a hexadecimal escape takes in all hex digits that
    // follow, and the letter a is one of them.
    EXPECT_EQ(soap::ToName(TipoContaBanco::Poupanca), "Poupan\xc3\xa7" "a");
    EXPECT_EQ(soap::FromName<TipoContaBanco>("Poupanca"), std::nullopt);
    EXPECT_EQ(soap::FromName<DiaSemana>("Sabado"), DiaSemana::Sabado);
    EXPECT_EQ(static_cast<int>(DiaSemana::Sabado), 6);
    EXPECT_EQ(soap::EnumCount<DiaSemana>(), 7u);
    // The seven days have the ordinals 0 to 6, so 7 is the first value without a name, and ToName
    // answers with nullopt.
    EXPECT_EQ(soap::ToName(static_cast<DiaSemana>(7)), std::nullopt);

    // An array of week days holds its values in order, as ordinals.
    ws::Dominio_ObjetosDeValor_Embarcador_Enumeradores::ArrayOfDiaSemana days{DiaSemana::Domingo, DiaSemana::Sabado};
    EXPECT_EQ(days.size(), 2u);
    EXPECT_EQ(*soap::ToName(days[1]), "Sabado");
}

}  // namespace
