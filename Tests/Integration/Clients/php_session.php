<?php
// A short session of PHP's odbc functions against a data source of the driver; prints what it
// read as JSON, each text in base64 so that stray bytes reach the test as they came.
// Usage: php php_session.php <connection string> <JSON object: name => [character, count]>

$connection = odbc_connect($argv[1], "", "");
if ($connection === false) {
    fwrite(STDERR, odbc_errormsg() . "\n");
    exit(1);
}
$texts = [];
foreach (json_decode($argv[2], true) as $name => [$character, $count]) {
    $texts[$name] = str_repeat($character, $count);
}

odbc_exec($connection, "create table php_texts (name string, t string)");
foreach ($texts as $name => $text) {
    odbc_exec($connection, "insert into php_texts values ('$name', '$text')");
}

// PHP binds text columns to buffers sized from their octet length.
$report = ["fetch_array" => [], "result" => []];
$rows = odbc_exec($connection, "select name, t from php_texts");
while ($row = odbc_fetch_array($rows)) {
    $report["fetch_array"][$row["name"]] = base64_encode($row["t"]);
}
$rows = odbc_exec($connection, "select name, t from php_texts");
while (odbc_fetch_row($rows)) {
    $report["result"][odbc_result($rows, 1)] = base64_encode(odbc_result($rows, 2));
}
odbc_exec($connection, "drop table php_texts");
echo json_encode($report);
