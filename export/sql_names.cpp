/*
 * Decides when a table, schema or column name must be quoted in generated SQL, and quotes it. A
 * name is quoted when it holds a space, ".", "%" or "#", starts with a digit, is found in the
 * common reserved-word text or in the dialect's own lists, or holds characters the dialect does
 * not take bare. QuoteName then wraps it in the dialect's delimiters and doubles the closing one
 * inside. SchemaPrefix and HeaderComment build the other pieces that BuildCreateTable,
 * WriteInserts and ExportToSQL put around the names.
 */
#include "export/sql_names.h"

#include "base/ascii_text.h"

#include <algorithm>
#include <cctype>

#include "export/sql_reserved_words.h"

namespace tessaly {

// 321 words, each followed by a comma, in one text: the lookup is a substring search, so a
// name that is the tail of a word ("te" of "absolute") is quoted as well.
const std::string_view kSqlReservedWords =
    "absolute,action,active,actor,add,after,alias,all,allocate,alter,and,any,are,as,asc,ascending,"
    "assertion,async,at,attributes,auto,base_name,before,begin,between,bit,bit_length,boolean,both,"
    "breadth,by,cache,call,cascade,cascaded,case,cast,catalog,char_length,character_length,check,"
    "coalesce,collate,collation,column,commit,committed,completion,computed,conditional,connect,"
    "connection,constraint,constraints,containing,convert,corresponding,count,create,cross,current,"
    "current_date,current_path,current_time,current_timestamp,current_user,cursor,cycle,data,database,"
    "date,day,deallocate,debug,declare,default,deferrable,deferred,delete,depth,desc,descending,describe,"
    "descriptor,destroy,diagnostics,dictionary,disconnect,distinct,do,domain,drop,each,element,else,"
    "elseif,end,end-exec,entry_point,equals,escape,except,exception,execute,exists,exit,external,extract,"
    "factor,false,filter,first,for,foreign,from,full,function,general,generator,get,global,grant,group,"
    "having,hold,hour,identity,if,ignore,immediate,in,inactive,index,initially,inner,input,insensitive,"
    "insert,instead,intersect,interval,into,is,isolation,join,key,last,leading,leave,left,less,level,"
    "like,limit,list,local,lock,loop,lower,match,merge,minute,modify,month,name,names,national,natural,"
    "nchar,new,new_table,next,no,none,not,note,null,nullif,numeric,object,octet_length,of,off,old,"
    "old_table,on,only,operation,operator,operators,or,order,others,outer,output,overlaps,pad,parameter,"
    "parameters,partial,password,path,pendant,plan,position,postfix,prefix,preorder,prepare,preserve,"
    "primary,prior,private,privileges,procedure,protected,read,recursive,ref,referencing,relative,"
    "replace,resignal,restrict,retain,return,returns,revoke,right,role,rollback,routine,row,rows,"
    "savepoint,schema,scroll,search,second,select,sensitive,sequence,session,session_user,set,shadow,"
    "shared,show,signal,similar,size,snapshot,some,space,sqlexception,sqlstate,sqlwarning,start,state,"
    "structure,substring,suspend,symbol,system_user,table,temporary,term,test,then,there,time,timestamp,"
    "timezone_hour,timezone_minute,to,trailing,transaction,translate,translation,trigger,trim,true,tuple,"
    "type,uncommitted,under,union,unique,unknown,update,upper,usage,user,using,value,varchar,variable,"
    "varying,view,virtual,visible,wait,when,where,while,with,without,work,write,year,zone,filename,"
    "percent,image,menu,stream,access,screen,top,width,height,";

namespace {

// Dialects without their own list get an empty one, which InWordList treats as no match.
std::string_view DialectKeywords(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::Oracle: return kOracleReservedWords;
    case SqlDialect::MsSql: return kMsSqlReservedWords;
    case SqlDialect::PostgreSql: return kPostgresReservedWords;
    case SqlDialect::MySql: return kMySqlReservedWords;
    case SqlDialect::InterbaseFirebird: return kFirebirdReservedWords;
    default: return {};
  }
}

bool InWordList(std::string_view list, const std::string& word) {
  // The commas on both sides make this a whole-entry match, unlike the tail match against
  // kSqlReservedWords.
  return !list.empty() && list.find("," + word + ",") != std::string_view::npos;
}

// PostgreSQL, MariaDB/MySQL and SQLite take every character from 128 up in a bare name;
// the others take ASCII letters only.
bool BareEightBit(SqlDialect dialect) {
  return dialect == SqlDialect::PostgreSql || dialect == SqlDialect::MySql || dialect == SqlDialect::Sql92;
}

// Letters, digits and "_" (and 8-bit characters where the server takes them): a name of
// anything else, "-", "/", "(" or a quote, is no single token unquoted.
bool BareCharacters(std::string_view name, SqlDialect dialect) {
  return std::all_of(name.begin(), name.end(), [&](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 128 up pass only for the dialects BareEightBit names, unless std::isalnum accepts
    // them in the current locale.
    return std::isalnum(b) || c == '_' || (b >= 128 && BareEightBit(dialect));
  });
}

}  // namespace

bool NeedsQuoting(std::string_view name) {
  if (name.find_first_of(" .%#") != std::string_view::npos) return true;
  if (!name.empty() && name.front() >= '0' && name.front() <= '9') return true;
  // An empty name finds a lone "," in the list, so this overload returns true for it; the dialect
  // overload checks for an empty name first.
  return kSqlReservedWords.find(AsciiLower(name) + ',') != std::string_view::npos;
}

bool ReservedIn(std::string_view name, SqlDialect dialect) {
  const std::string word = AsciiLower(name);
  if (InWordList(DialectKeywords(dialect), word)) return true;
  // SQL-92 also checks the SQLite keywords. DB2 and MS Access check the SQL-92 list only, and
  // every other dialect checks only its own list.
  if (dialect == SqlDialect::Sql92) return InWordList(kSql92ReservedWords, word) || InWordList(kSqliteKeywords, word);
  const bool standardWords = dialect == SqlDialect::Db2 || dialect == SqlDialect::MsAccess;
  return standardWords && InWordList(kSql92ReservedWords, word);
}

bool NeedsQuoting(std::string_view name, SqlDialect dialect) {
  // An empty name is never quoted.
  if (name.empty()) return false;
  return NeedsQuoting(name) || ReservedIn(name, dialect) || !BareCharacters(name, dialect);
}

// With no qualifier set, names fall back to the double quote.
char IdentifierQuote(char qualifier) { return qualifier != 0 ? qualifier : '"'; }

std::string QuoteName(std::string_view name, SqlDialect dialect, char qualifier) {
  if (!NeedsQuoting(name, dialect)) return std::string(name);
  char open = IdentifierQuote(qualifier);
  char close = open;
  // MS SQL and MS Access always use brackets, and My SQL always uses backticks, whatever the
  // qualifier.
  if (dialect == SqlDialect::MsSql || dialect == SqlDialect::MsAccess) {
    open = '[';
    close = ']';
  } else if (dialect == SqlDialect::MySql) {
    open = close = '`';
  }
  // The closing quote inside the name is doubled, so it does not end the name there.
  std::string quoted(1, open);
  for (const char c : name) {
    quoted += c;
    // For example, "a]b" in MS SQL becomes "[a]]b]"; the opening "[" is not doubled.
    if (c == close) quoted += c;
  }
  quoted += close;
  return quoted;
}

std::string QuoteName(std::string_view name, const Settings& settings) {
  return QuoteName(name, settings.sqlFormat, settings.csvSeparator);
}

std::string SchemaPrefix(const Settings& settings) {
  // Both the flag and a non-empty schema are needed. The schema is added as given, without
  // quoting.
  if (!settings.addDBSchemaToSQLExport || settings.dbSchemaToSQLExport.empty()) return {};
  return settings.dbSchemaToSQLExport + ".";
}

std::string HeaderComment(const Settings& settings) {
  if (!settings.addHeaderToExport) return {};
  std::string text = settings.headerToExport;
  for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at + 3))
    text.replace(at, 2, "* /");
  // The CR LF is part of the result, and ExportToSQL cuts it off before handing the line to its
  // sink.
  return "/* " + text + " */\r\n";
}

}  // namespace tessaly
