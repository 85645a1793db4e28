#include "LanguageLookup.h"

#include <cstring>
#include <strings.h>

namespace
{

struct LanguageRow {
    const char* code1;  // ISO 639-1, empty when the language has none
    const char* code2T; // ISO 639-2/T
    const char* code2B; // ISO 639-2/B
    const wchar_t* name;
};

const LanguageRow kLanguages[] = {
    {"aa", "aar", "aar", L"Afar"},
    {"ab", "abk", "abk", L"Abkhazian"},
    {"af", "afr", "afr", L"Afrikaans"},
    {"sq", "sqi", "alb", L"Albanian"},
    {"am", "amh", "amh", L"Amharic"},
    {"ar", "ara", "ara", L"Arabic"},
    {"hy", "hye", "arm", L"Armenian"},
    {"as", "asm", "asm", L"Assamese"},
    {"ae", "ave", "ave", L"Avestan"},
    {"ay", "aym", "aym", L"Aymara"},
    {"az", "aze", "aze", L"Azerbaijani"},
    {"ba", "bak", "bak", L"Bashkir"},
    {"eu", "eus", "baq", L"Basque"},
    {"be", "bel", "bel", L"Belarusian"},
    {"bn", "ben", "ben", L"Bengali"},
    {"bh", "bih", "bih", L"Bihari"},
    {"bi", "bis", "bis", L"Bislama"},
    {"bs", "bos", "bos", L"Bosnian"},
    {"br", "bre", "bre", L"Breton"},
    {"bg", "bul", "bul", L"Bulgarian"},
    {"my", "mya", "bur", L"Burmese"},
    {"ca", "cat", "cat", L"Catalan"},
    {"ch", "cha", "cha", L"Chamorro"},
    {"ce", "che", "che", L"Chechen"},
    {"zh", "zho", "chi", L"Chinese"},
    {"cu", "chu", "chu", L"Church Slavic"},
    {"cv", "chv", "chv", L"Chuvash"},
    {"kw", "cor", "cor", L"Cornish"},
    {"co", "cos", "cos", L"Corsican"},
    {"cs", "ces", "cze", L"Czech"},
    {"da", "dan", "dan", L"Danish"},
    {"nl", "nld", "dut", L"Dutch"},
    {"dz", "dzo", "dzo", L"Dzongkha"},
    {"en", "eng", "eng", L"English"},
    {"eo", "epo", "epo", L"Esperanto"},
    {"et", "est", "est", L"Estonian"},
    {"fo", "fao", "fao", L"Faroese"},
    {"fj", "fij", "fij", L"Fijian"},
    {"fi", "fin", "fin", L"Finnish"},
    {"fr", "fra", "fre", L"French"},
    {"fy", "fry", "fry", L"Frisian"},
    {"ka", "kat", "geo", L"Georgian"},
    {"de", "deu", "ger", L"German"},
    {"gd", "gla", "gla", L"Gaelic (Scots)"},
    {"ga", "gle", "gle", L"Irish"},
    {"gl", "glg", "glg", L"Gallegan"},
    {"gv", "glv", "glv", L"Manx"},
    {"el", "gre", "ell", L"Greek, Modern ()"},
    {"gn", "grn", "grn", L"Guarani"},
    {"gu", "guj", "guj", L"Gujarati"},
    {"he", "heb", "heb", L"Hebrew"},
    {"hz", "her", "her", L"Herero"},
    {"hi", "hin", "hin", L"Hindi"},
    {"ho", "hmo", "hmo", L"Hiri Motu"},
    {"hu", "hun", "hun", L"Hungarian"},
    {"is", "isl", "ice", L"Icelandic"},
    {"iu", "iku", "iku", L"Inuktitut"},
    {"ie", "ile", "ile", L"Interlingue"},
    {"ia", "ina", "ina", L"Interlingua"},
    {"id", "ind", "ind", L"Indonesian"},
    {"ik", "ipk", "ipk", L"Inupiaq"},
    {"it", "ita", "ita", L"Italian"},
    {"jv", "jaw", "jav", L"Javanese"},
    {"ja", "jpn", "jpn", L"Japanese"},
    {"kl", "kal", "kal", L"Kalaallisut (Greenlandic)"},
    {"kn", "kan", "kan", L"Kannada"},
    {"ks", "kas", "kas", L"Kashmiri"},
    {"kk", "kaz", "kaz", L"Kazakh"},
    {"km", "khm", "khm", L"Khmer"},
    {"ki", "kik", "kik", L"Kikuyu"},
    {"rw", "kin", "kin", L"Kinyarwanda"},
    {"ky", "kir", "kir", L"Kirghiz"},
    {"kv", "kom", "kom", L"Komi"},
    {"ko", "kor", "kor", L"Korean"},
    {"kj", "kua", "kua", L"Kuanyama"},
    {"ku", "kur", "kur", L"Kurdish"},
    {"lo", "lao", "lao", L"Lao"},
    {"la", "lat", "lat", L"Latin"},
    {"lv", "lav", "lav", L"Latvian"},
    {"ln", "lin", "lin", L"Lingala"},
    {"lt", "lit", "lit", L"Lithuanian"},
    {"lb", "ltz", "ltz", L"Letzeburgesch"},
    {"mk", "mkd", "mac", L"Macedonian"},
    {"mh", "mah", "mah", L"Marshall"},
    {"ml", "mal", "mal", L"Malayalam"},
    {"mi", "mri", "mao", L"Maori"},
    {"mr", "mar", "mar", L"Marathi"},
    {"ms", "msa", "may", L"Malay"},
    {"mg", "mlg", "mlg", L"Malagasy"},
    {"mt", "mlt", "mlt", L"Maltese"},
    {"mo", "mol", "mol", L"Moldavian"},
    {"mn", "mon", "mon", L"Mongolian"},
    {"na", "nau", "nau", L"Nauru"},
    {"nv", "nav", "nav", L"Navajo"},
    {"nr", "nbl", "nbl", L"Ndebele, South"},
    {"nd", "nde", "nde", L"Ndebele, North"},
    {"ng", "ndo", "ndo", L"Ndonga"},
    {"ne", "nep", "nep", L"Nepali"},
    {"no", "nor", "nor", L"Norwegian"},
    {"nn", "nno", "nno", L"Norwegian Nynorsk"},
    {"nb", "nob", "nob", L"Norwegian Bokmaal"},
    {"ny", "nya", "nya", L"Chichewa; Nyanja"},
    {"oc", "oci", "oci", L"Occitan (post 1500); Provencal"},
    {"or", "ori", "ori", L"Oriya"},
    {"om", "orm", "orm", L"Oromo"},
    {"od", "osd", "osd", L"On Screen Display"},
    {"os", "oss", "oss", L"Ossetian; Ossetic"},
    {"pa", "pan", "pan", L"Panjabi"},
    {"fa", "fas", "per", L"Persian"},
    {"pi", "pli", "pli", L"Pali"},
    {"pl", "pol", "pol", L"Polish"},
    {"pt", "por", "por", L"Portuguese"},
    {"ps", "pus", "pus", L"Pushto"},
    {"qu", "que", "que", L"Quechua"},
    {"", "qaa", "qaa", L"Original audio"},
    {"rm", "roh", "roh", L"Raeto-Romance"},
    {"ro", "ron", "rum", L"Romanian"},
    {"rn", "run", "run", L"Rundi"},
    {"ru", "rus", "rus", L"Russian"},
    {"sg", "sag", "sag", L"Sango"},
    {"sa", "san", "san", L"Sanskrit"},
    {"sr", "srp", "scc", L"Serbian"},
    {"hr", "hrv", "scr", L"Croatian"},
    {"si", "sin", "sin", L"Sinhalese"},
    {"sk", "slk", "slo", L"Slovak"},
    {"sl", "slv", "slv", L"Slovenian"},
    {"se", "sme", "sme", L"Northern Sami"},
    {"sm", "smo", "smo", L"Samoan"},
    {"sn", "sna", "sna", L"Shona"},
    {"sd", "snd", "snd", L"Sindhi"},
    {"so", "som", "som", L"Somali"},
    {"st", "sot", "sot", L"Sotho, Southern"},
    {"es", "spa", "spa", L"Spanish"},
    {"sc", "srd", "srd", L"Sardinian"},
    {"ss", "ssw", "ssw", L"Swati"},
    {"su", "sun", "sun", L"Sundanese"},
    {"sw", "swa", "swa", L"Swahili"},
    {"sv", "swe", "swe", L"Swedish"},
    {"ty", "tah", "tah", L"Tahitian"},
    {"ta", "tam", "tam", L"Tamil"},
    {"tt", "tat", "tat", L"Tatar"},
    {"te", "tel", "tel", L"Telugu"},
    {"tg", "tgk", "tgk", L"Tajik"},
    {"tl", "tgl", "tgl", L"Tagalog"},
    {"th", "tha", "tha", L"Thai"},
    {"bo", "bod", "tib", L"Tibetan"},
    {"ti", "tir", "tir", L"Tigrinya"},
    {"to", "ton", "ton", L"Tonga (Tonga Islands)"},
    {"tn", "tsn", "tsn", L"Tswana"},
    {"ts", "tso", "tso", L"Tsonga"},
    {"tr", "tur", "tur", L"Turkish"},
    {"tk", "tuk", "tuk", L"Turkmen"},
    {"tw", "twi", "twi", L"Twi"},
    {"ug", "uig", "uig", L"Uighur"},
    {"uk", "ukr", "ukr", L"Ukrainian"},
    {"ur", "urd", "urd", L"Urdu"},
    {"uz", "uzb", "uzb", L"Uzbek"},
    {"vi", "vie", "vie", L"Vietnamese"},
    {"vo", "vol", "vol", L"Volapuk"},
    {"cy", "cym", "wel", L"Welsh"},
    {"wo", "wol", "wol", L"Wolof"},
    {"xh", "xho", "xho", L"Xhosa"},
    {"yi", "yid", "yid", L"Yiddish"},
    {"yo", "yor", "yor", L"Yoruba"},
    {"za", "zha", "zha", L"Zhuang"},
    {"zu", "zul", "zul", L"Zulu"},
};

} // namespace

const wchar_t* lookup(const char* code)
{
    if (!code)
        return nullptr;
    const size_t len = std::strlen(code);
    if (len == 2) {
        for (const LanguageRow& row : kLanguages)
            if (std::strcmp(row.code1, code) == 0)
                return row.name;
        return nullptr;
    }
    if (len != 3)
        return nullptr;
    if (strcasecmp(code, "und") == 0)
        return L"Undefined";
    for (const LanguageRow& row : kLanguages)
        if (std::strcmp(row.code2T, code) == 0)
            return row.name;
    for (const LanguageRow& row : kLanguages)
        if (std::strcmp(row.code2B, code) == 0)
            return row.name;
    return nullptr;
}

const wchar_t* lookup2(const char* code)
{
    return lookup(code);
}
