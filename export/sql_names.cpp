#include "export/sql_names.h"

#include <algorithm>
#include <cctype>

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

bool NeedsQuoting(std::string_view name) {
  if (name.find_first_of(" .%#") != std::string_view::npos) return true;
  if (!name.empty() && name.front() >= '0' && name.front() <= '9') return true;
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  key += ',';
  return kSqlReservedWords.find(key) != std::string_view::npos;
}

char IdentifierQuote(char qualifier) { return qualifier != 0 ? qualifier : '"'; }

std::string QuoteName(std::string_view name, SqlDialect dialect, char qualifier) {
  if (!NeedsQuoting(name)) return std::string(name);
  switch (dialect) {
    case SqlDialect::MsSql:
    case SqlDialect::MsAccess: return "[" + std::string(name) + "]";
    case SqlDialect::MySql: return "`" + std::string(name) + "`";
    default: {
      const char quote = IdentifierQuote(qualifier);
      return quote + std::string(name) + quote;
    }
  }
}

std::string QuoteName(std::string_view name, const Settings& settings) {
  return QuoteName(name, settings.sqlFormat, settings.csvSeparator);
}

std::string SchemaPrefix(const Settings& settings) {
  if (!settings.addDBSchemaToSQLExport || settings.dbSchemaToSQLExport.empty()) return {};
  return settings.dbSchemaToSQLExport + ".";
}

std::string HeaderComment(const Settings& settings) {
  if (!settings.addHeaderToExport) return {};
  std::string text = settings.headerToExport;
  for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at + 3)) text.replace(at, 2, "* /");
  return "/* " + text + " */\r\n";
}

}  // namespace tessaly
