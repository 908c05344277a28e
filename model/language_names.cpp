/*
 * Maps a Windows primary language number to its English name by a linear search of a fixed table
 * of number and name pairs. The search does not depend on the table's order, and a number with no
 * entry gives an empty string rather than a placeholder name.
 */
#include "model/language_names.h"

#include <array>
#include <utility>

namespace tessaly {

namespace {

// Each entry pairs a primary language number with its English name; the numbers rise through the
// table but skip values with no entry, so it cannot be indexed by number. A new language needs
// just one pair, anywhere in the list, since the lookup checks every entry until one matches.
constexpr std::pair<int, const char*> kLanguages[] = {
    {0x01, "Arabic"},     {0x02, "Bulgarian"},   {0x03, "Catalan"},     {0x04, "Chinese"},      {0x05, "Czech"},
    {0x06, "Danish"},     {0x07, "German"},      {0x08, "Greek"},       {0x09, "English"},      {0x0A, "Spanish"},
    {0x0B, "Finnish"},    {0x0C, "French"},      {0x0D, "Hebrew"},      {0x0E, "Hungarian"},    {0x0F, "Icelandic"},
    {0x10, "Italian"},    {0x11, "Japanese"},    {0x12, "Korean"},      {0x13, "Dutch"},        {0x14, "Norwegian"},
    {0x15, "Polish"},     {0x16, "Portuguese"},  {0x17, "Romansh"},     {0x18, "Romanian"},     {0x19, "Russian"},
    {0x1A, "Croatian"},   {0x1B, "Slovak"},      {0x1C, "Albanian"},    {0x1D, "Swedish"},      {0x1E, "Thai"},
    {0x1F, "Turkish"},    {0x20, "Urdu"},        {0x21, "Indonesian"},  {0x22, "Ukrainian"},    {0x23, "Belarusian"},
    {0x24, "Slovenian"},  {0x25, "Estonian"},    {0x26, "Latvian"},     {0x27, "Lithuanian"},   {0x28, "Tajik"},
    {0x29, "Persian"},    {0x2A, "Vietnamese"},  {0x2B, "Armenian"},    {0x2C, "Azerbaijani"},  {0x2D, "Basque"},
    {0x2E, "Upper Sorbian"}, {0x2F, "Macedonian"}, {0x32, "Setswana"},  {0x34, "isiXhosa"},     {0x35, "isiZulu"},
    {0x36, "Afrikaans"},  {0x37, "Georgian"},    {0x38, "Faroese"},     {0x39, "Hindi"},        {0x3A, "Maltese"},
    {0x3B, "Sami"},       {0x3C, "Irish"},       {0x3E, "Malay"},       {0x3F, "Kazakh"},       {0x40, "Kyrgyz"},
    {0x41, "Kiswahili"},  {0x42, "Turkmen"},     {0x43, "Uzbek"},       {0x44, "Tatar"},        {0x45, "Bangla"},
    {0x46, "Punjabi"},    {0x47, "Gujarati"},    {0x48, "Odia"},        {0x49, "Tamil"},        {0x4A, "Telugu"},
    {0x4B, "Kannada"},    {0x4C, "Malayalam"},   {0x4D, "Assamese"},    {0x4E, "Marathi"},      {0x4F, "Sanskrit"},
    {0x50, "Mongolian"},  {0x51, "Tibetan"},     {0x52, "Welsh"},       {0x53, "Khmer"},        {0x54, "Lao"},
    {0x56, "Galician"},   {0x57, "Konkani"},     {0x5A, "Syriac"},      {0x5B, "Sinhala"},      {0x5D, "Inuktitut"},
    {0x5E, "Amharic"},    {0x61, "Nepali"},      {0x62, "Frisian"},     {0x63, "Pashto"},       {0x64, "Filipino"},
    {0x65, "Divehi"},     {0x68, "Hausa"},       {0x6A, "Yoruba"},      {0x6B, "Quechua"},      {0x6C, "Sesotho sa Leboa"},
    {0x6D, "Bashkir"},    {0x6E, "Luxembourgish"}, {0x6F, "Greenlandic"}, {0x70, "Igbo"},       {0x78, "Yi"},
    {0x7A, "Mapudungun"}, {0x7C, "Mohawk"},      {0x7E, "Breton"},      {0x80, "Uyghur"},       {0x81, "Maori"},
    {0x82, "Occitan"},    {0x83, "Corsican"},    {0x84, "Alsatian"},    {0x85, "Sakha"},        {0x86, "K'iche'"},
    {0x87, "Kinyarwanda"}, {0x88, "Wolof"},      {0x8C, "Dari"},
};

}  // namespace

// Walks the pairs in order and returns the first whose number matches, so 0x07 gives German; a
// number the table lacks, such as 0x30 or any negative one, returns an empty string once all
// entries are checked.
std::string EnglishLanguageName(int languageNumber) {
  for (const auto& [number, name] : kLanguages)
    if (number == languageNumber) return name;
  return {};
}

}  // namespace tessaly
