// Keywords each destination server reserves, beyond the common word list of sql_names.cpp:
// a name equal to one of them breaks the statement unless it is quoted. Lower case, each
// word between commas, looked up as a whole word.
#pragma once

#include <string_view>

namespace tessaly {

// SQL-92's reserved words, and the keywords of SQLite, which loads the "standard SQL-92"
// scripts. DB2 and MS Access reserve the standard words as well.
inline constexpr std::string_view kSql92ReservedWords =
    ",absolute,action,add,all,allocate,alter,and,any,are,as,asc,assertion,at,authorization,avg,begin,between,bit,"
    "bit_length,both,by,cascade,cascaded,case,cast,catalog,char,character,char_length,character_length,check,close,"
    "coalesce,collate,collation,column,commit,connect,connection,constraint,constraints,continue,convert,corresponding,"
    "count,create,cross,current,current_date,current_time,current_timestamp,current_user,cursor,date,day,deallocate,"
    "dec,decimal,declare,default,deferrable,deferred,delete,desc,describe,descriptor,diagnostics,disconnect,distinct,"
    "domain,double,drop,else,end,end-exec,escape,except,exception,exec,execute,exists,external,extract,false,fetch,"
    "first,float,for,foreign,found,from,full,get,global,go,goto,grant,group,having,hour,identity,immediate,in,"
    "indicator,initially,inner,input,insensitive,insert,int,integer,intersect,interval,into,is,isolation,join,key,"
    "language,last,leading,left,level,like,local,lower,match,max,min,minute,module,month,names,national,natural,nchar,"
    "next,no,not,null,nullif,numeric,octet_length,of,on,only,open,option,or,order,outer,output,overlaps,pad,partial,"
    "position,precision,prepare,preserve,primary,prior,privileges,procedure,public,read,real,references,relative,"
    "restrict,revoke,right,rollback,rows,schema,scroll,second,section,select,session,session_user,set,size,smallint,"
    "some,space,sql,sqlcode,sqlerror,sqlstate,substring,sum,system_user,table,temporary,then,time,timestamp,"
    "timezone_hour,timezone_minute,to,trailing,transaction,translate,translation,trim,true,union,unique,unknown,update,"
    "upper,usage,user,using,value,values,varchar,varying,view,when,whenever,where,with,work,write,year,zone,";

inline constexpr std::string_view kSqliteKeywords =
    ",abort,action,add,after,all,alter,always,analyze,and,as,asc,attach,autoincrement,before,begin,between,by,cascade,"
    "case,cast,check,collate,column,commit,conflict,constraint,create,cross,current,current_date,current_time,"
    "current_timestamp,database,default,deferrable,deferred,delete,desc,detach,distinct,do,drop,each,else,end,escape,"
    "except,exclude,exclusive,exists,explain,fail,filter,first,following,for,foreign,from,full,generated,glob,group,"
    "groups,having,if,ignore,immediate,in,index,indexed,initially,inner,insert,instead,intersect,into,is,isnull,join,"
    "key,last,left,like,limit,match,materialized,natural,no,not,nothing,notnull,null,nulls,of,offset,on,or,order,"
    "others,outer,over,partition,plan,pragma,preceding,primary,query,raise,range,recursive,references,regexp,reindex,"
    "release,rename,replace,restrict,returning,right,rollback,row,rows,savepoint,select,set,table,temp,temporary,then,"
    "ties,to,transaction,trigger,unbounded,union,unique,update,using,vacuum,values,view,virtual,when,where,window,with,"
    "without,";

// PostgreSQL's reserved keywords and those reserved but for function and type names.
inline constexpr std::string_view kPostgresReservedWords =
    ",all,analyse,analyze,and,any,array,as,asc,asymmetric,both,case,cast,check,collate,column,constraint,create,"
    "current_catalog,current_date,current_role,current_time,current_timestamp,current_user,default,deferrable,desc,"
    "distinct,do,else,end,except,false,fetch,for,foreign,from,grant,group,having,in,initially,intersect,into,lateral,"
    "leading,limit,localtime,localtimestamp,not,null,offset,on,only,or,order,placing,primary,references,returning,"
    "select,session_user,some,symmetric,system_user,table,then,to,trailing,true,union,unique,user,using,variadic,when,"
    "where,window,with,authorization,binary,collation,concurrently,cross,current_schema,freeze,full,ilike,inner,is,"
    "isnull,join,left,like,natural,notnull,outer,overlaps,right,similar,tablesample,verbose,";

// The reserved words of MariaDB and MySQL together: one script loads into either.
inline constexpr std::string_view kMySqlReservedWords =
    ",accessible,add,all,alter,analyze,and,as,asc,asensitive,before,between,bigint,binary,blob,both,by,call,cascade,"
    "case,change,char,character,check,collate,column,condition,constraint,continue,convert,create,cross,cube,cume_dist,"
    "current_date,current_role,current_time,current_timestamp,current_user,cursor,database,databases,day_hour,"
    "day_microsecond,day_minute,day_second,dec,decimal,declare,default,delayed,delete,delete_domain_id,dense_rank,desc,"
    "describe,deterministic,distinct,distinctrow,div,do_domain_ids,double,drop,dual,each,else,elseif,empty,enclosed,"
    "escaped,except,exists,exit,explain,false,fetch,first_value,float,float4,float8,for,force,foreign,from,fulltext,"
    "function,general,generated,get,grant,group,grouping,groups,having,high_priority,hour_microsecond,hour_minute,"
    "hour_second,if,ignore,ignore_domain_ids,ignore_server_ids,in,index,infile,inner,inout,insensitive,insert,int,int1,"
    "int2,int3,int4,int8,integer,intersect,interval,into,io_after_gtids,io_before_gtids,is,iterate,join,json_table,key,"
    "keys,kill,lag,last_value,lateral,lead,leading,leave,left,like,limit,linear,lines,load,localtime,localtimestamp,"
    "lock,long,longblob,longtext,loop,low_priority,manual,master_bind,master_demote_to_replica,master_demote_to_slave,"
    "master_heartbeat_period,master_ssl_verify_server_cert,match,maxvalue,mediumblob,mediumint,mediumtext,middleint,"
    "minute_microsecond,minute_second,mod,modifies,natural,not,no_write_to_binlog,nth_value,ntile,null,numeric,of,"
    "offset,on,optimize,optimizer_costs,option,optionally,or,order,out,outer,outfile,over,page_checksum,parallel,"
    "parse_vcol_expr,partition,percent_rank,portion,position,precision,primary,procedure,purge,qualify,range,rank,read,"
    "reads,read_write,real,recursive,ref_system_id,references,regexp,release,rename,repeat,replace,require,resignal,"
    "restrict,return,returning,revoke,right,rlike,row,row_number,rows,schema,schemas,second_microsecond,select,"
    "sensitive,separator,set,show,signal,slow,smallint,spatial,specific,sql,sqlexception,sqlstate,sqlwarning,"
    "sql_big_result,sql_calc_found_rows,sql_small_result,ssl,starting,stats_auto_recalc,stats_persistent,"
    "stats_sample_pages,stored,straight_join,system,table,tablesample,terminated,then,tinyblob,tinyint,tinytext,to,"
    "trailing,trigger,true,undo,union,unique,unlock,unsigned,update,usage,use,using,utc_date,utc_time,utc_timestamp,"
    "values,varbinary,varchar,varcharacter,varying,virtual,when,where,while,window,with,write,xor,year_month,zerofill,";

// Oracle's reserved words. Entries are lower case, and ReservedIn is declared to match in any
// case. So a field called Number matches ",number,", and QuoteName then writes it as qualifier +
// Number + qualifier, or "Number" when no qualifier is set. The list holds words the standard list
// lacks, such as minus, rownum, rowid, sysdate and varchar2. This list alone does not reserve
// begin, end or join, so those names are quoted for Oracle only when another rule in sql_names
// calls for it.
inline constexpr std::string_view kOracleReservedWords =
    ",access,add,all,alter,and,any,as,asc,audit,between,by,char,check,cluster,column,column_value,comment,compress,"
    "connect,create,current,date,decimal,default,delete,desc,distinct,drop,else,exclusive,exists,file,float,for,from,"
    "grant,group,having,identified,immediate,in,increment,index,initial,insert,integer,intersect,into,is,level,like,"
    "lock,long,maxextents,minus,mlslabel,mode,modify,nested_table_id,noaudit,nocompress,not,nowait,null,number,of,"
    "offline,on,online,option,or,order,pctfree,prior,public,raw,rename,resource,revoke,row,rowid,rownum,rows,select,"
    "session,set,share,size,smallint,start,successful,synonym,sysdate,table,then,to,trigger,uid,union,unique,update,"
    "user,validate,values,varchar,varchar2,view,whenever,where,with,";

// MS SQL's reserved words. A match makes QuoteName bracket the name: user is listed, so a field
// called User is written as [User]. A closing bracket inside a name is doubled, so a]b becomes
// [a]]b]. Beside the standard words the list holds server words such as top, tran, percent,
// rowcount, waitfor and merge. Even the longest entries, such as semanticsimilaritydetailstable,
// are single comma-enclosed words, so a name matches only an entry as a whole, never a part of
// one.
inline constexpr std::string_view kMsSqlReservedWords =
    ",add,all,alter,and,any,as,asc,authorization,backup,begin,between,break,browse,bulk,by,cascade,case,check,"
    "checkpoint,close,clustered,coalesce,collate,column,commit,compute,constraint,contains,containstable,continue,"
    "convert,create,cross,current,current_date,current_time,current_timestamp,current_user,cursor,database,dbcc,"
    "deallocate,declare,default,delete,deny,desc,disk,distinct,distributed,double,drop,dump,else,end,errlvl,escape,"
    "except,exec,execute,exists,exit,external,fetch,file,fillfactor,for,foreign,freetext,freetexttable,from,full,"
    "function,goto,grant,group,having,holdlock,identity,identity_insert,identitycol,if,in,index,inner,insert,intersect,"
    "into,is,join,key,kill,left,like,lineno,load,merge,national,nocheck,nonclustered,not,null,nullif,of,off,offsets,on,"
    "open,opendatasource,openquery,openrowset,openxml,option,or,order,outer,over,percent,pivot,plan,precision,primary,"
    "print,proc,procedure,public,raiserror,read,readtext,reconfigure,references,replication,restore,restrict,return,"
    "revert,revoke,right,rollback,rowcount,rowguidcol,rule,save,schema,securityaudit,select,semantickeyphrasetable,"
    "semanticsimilaritydetailstable,semanticsimilaritytable,session_user,set,setuser,shutdown,some,statistics,"
    "system_user,table,tablesample,textsize,then,to,top,tran,transaction,trigger,truncate,try_convert,tsequal,union,"
    "unique,unpivot,update,updatetext,use,user,values,varying,view,waitfor,when,where,while,with,within,writetext,";

// Interbase/Firebird reserved words. Many of them are common field names, such as year, month,
// day, hour, count, value, position and timestamp. A field called Year matches ",year," and is
// written quoted, as "Year" when no qualifier is set. The regr_ and stddev_ entries match only
// whole words: a field called regr_count is reserved, but regr_counts is not. The trailing comma
// after year is needed as in every list here; without it a comma-enclosed search would never find
// the last word.
inline constexpr std::string_view kFirebirdReservedWords =
    ",add,admin,all,alter,and,any,as,at,avg,begin,between,bigint,binary,bit_length,blob,boolean,both,by,case,cast,char,"
    "char_length,character,character_length,check,close,collate,column,commit,connect,constraint,corr,count,covar_pop,"
    "covar_samp,create,cross,current,current_connection,current_date,current_role,current_time,current_timestamp,"
    "current_transaction,current_user,cursor,date,day,dec,decfloat,decimal,declare,default,delete,deleting,"
    "deterministic,disconnect,distinct,double,drop,else,end,escape,execute,exists,external,extract,false,fetch,filter,"
    "float,for,foreign,from,full,function,gdscode,global,grant,group,having,hour,in,index,inner,insensitive,insert,"
    "inserting,int,int128,integer,into,is,join,lateral,leading,left,like,local,localtime,localtimestamp,long,lower,max,"
    "merge,min,minute,month,national,natural,nchar,no,not,null,numeric,octet_length,of,offset,on,only,open,or,order,"
    "outer,over,parameter,plan,position,post_event,precision,primary,procedure,publication,real,record_version,"
    "recreate,recursive,references,regr_avgx,regr_avgy,regr_count,regr_intercept,regr_r2,regr_slope,regr_sxx,regr_sxy,"
    "regr_syy,release,resetting,return,returning_values,returns,revoke,right,rollback,row,row_count,rows,savepoint,"
    "scroll,second,select,sensitive,set,similar,smallint,some,sqlcode,sqlstate,start,stddev_pop,stddev_samp,sum,table,"
    "then,time,timestamp,timezone_hour,timezone_minute,to,trailing,trigger,trim,true,unbounded,union,unique,unknown,"
    "update,updating,upper,user,using,value,values,var_pop,var_samp,varbinary,varchar,variable,varying,view,when,where,"
    "while,window,with,without,year,";

}  // namespace tessaly
