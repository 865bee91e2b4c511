<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>missing COMMAND</source>
        <translation>не указана команда (COMMAND)</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>неизвестная команда «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>лишний аргумент «%1»</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный ключ «%1»</translation>
    </message>
    <message>
        <source>error %1: %2
</source>
        <translation>ошибка %1: %2
</translation>
    </message>
    <message>
        <source>Usage: %1

</source>
        <translation>Вызов: %1

</translation>
    </message>
    <message>
        <source>usage: %1
       %2
       %3
</source>
        <translation>вызов: %1
       %2
       %3
</translation>
    </message>
    <message>
        <source>Try &apos;velista-cli --help&apos; for more information.
</source>
        <translation>Подробнее: velista-cli --help
</translation>
    </message>
    <message>
        <source>usage: %1
</source>
        <translation>вызов: %1
</translation>
    </message>
    <message>
        <source>Try &apos;velista-cli %1 --help&apos; for more information.
</source>
        <translation>Подробнее: velista-cli %1 --help
</translation>
    </message>
    <message>
        <source>option %1 given twice</source>
        <translation>ключ %1 указан дважды</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>у ключа %1 не бывает значения</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>после ключа %1 нужно значение</translation>
    </message>
    <message>
        <source>missing %1</source>
        <translation>не указан аргумент %1</translation>
    </message>
    <message>
        <source>
Regions (%1):
</source>
        <translation>
Регионы (%1):
</translation>
    </message>
    <message>
        <source>
Banks (%1):
</source>
        <translation>
Банки (%1):
</translation>
    </message>
    <message>
        <source>No.	Name	Age from	Age to	Regions	2-NDFL
</source>
        <translation>№	Название	Возраст от	Возраст до	Регионы	2НДФЛ
</translation>
    </message>
    <message>
        <source>
Problems (%1):
</source>
        <translation>
Замечания (%1):
</translation>
    </message>
    <message>
        <source>AGE is not a decimal integer: &apos;%1&apos;</source>
        <translation>AGE — не целое десятичное число: «%1»</translation>
    </message>
    <message>
        <source>velista-cli: out of memory
</source>
        <translation>velista-cli: не хватает памяти
</translation>
    </message>
    <message>
        <source>an age limit is not a number (from %1 to %2)</source>
        <translation>граница возраста не число (от %1 до %2)</translation>
    </message>
    <message>
        <source>age %1 is outside %2 to %3</source>
        <translation>возраст %1 вне границ от %2 до %3</translation>
    </message>
    <message>
        <source>region %1 is not in its list %2</source>
        <translation>региона %1 нет в его списке %2</translation>
    </message>
    <message>
        <source>needs the 2-NDFL certificate</source>
        <translation>нужна справка 2-НДФЛ</translation>
    </message>
    <message>
        <source>Bank %1 %2: </source>
        <translation>Банк %1 %2: </translation>
    </message>
    <message>
        <source>accepted</source>
        <translation>подходит</translation>
    </message>
    <message>
        <source>the check fails (%1)</source>
        <translation>проверка не выполняется (%1)</translation>
    </message>
    <message>
        <source>not accepted: %1</source>
        <translation>не подходит: %1</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;: --batch reads AGE and REGION from its FILE</source>
        <translation>лишний аргумент «%1»: при --batch AGE и REGION берутся из FILE</translation>
    </message>
    <message>
        <source>--batch reads the 2-NDFL flag from its FILE and takes neither --ndfl nor --explain</source>
        <translation>при --batch признак 2-НДФЛ берётся из FILE, а ключи --ndfl и --explain не принимаются</translation>
    </message>
    <message>
        <source>REGION is empty</source>
        <translation>аргумент REGION пуст</translation>
    </message>
    <message>
        <source>AGE must be from 1 to %1 for --explain: &apos;%2&apos;</source>
        <translation>с --explain AGE должен быть от 1 до %1: «%2»</translation>
    </message>
    <message>
        <source>the age is not a whole number from 1 to 150: %1</source>
        <translation>возраст не целое число от 1 до 150: %1</translation>
    </message>
    <message>
        <source>the 2-NDFL flag is neither yes (+, 1, да, yes, true) nor no (empty, -, 0, нет, no, false): %1</source>
        <translation>признак 2-НДФЛ ни «да» (+, 1, да, yes, true), ни «нет» (пусто, -, 0, нет, no, false): %1</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file of clients</source>
        <translation>%1 — папка, а не файл клиентов</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>%1 holds more than %2 MiB: split it</source>
        <translation>в %1 больше %2 МиБ: разделите его на части</translation>
    </message>
    <message>
        <source>the check fails for every client: %1: %2</source>
        <translation>проверка не выполняется ни для одного клиента: %1: %2</translation>
    </message>
    <message>
        <source>no region given</source>
        <translation>регион не указан</translation>
    </message>
    <message>
        <source>region %1: the regions sheet holds no region</source>
        <translation>регион %1: на листе regions нет ни одного региона</translation>
    </message>
    <message>
        <source>region %1 is no row of the regions sheet (1 to %2)</source>
        <translation>региона %1 нет на листе regions (там от 1 до %2)</translation>
    </message>
    <message>
        <source>no region is called %1</source>
        <translation>нет региона с названием %1</translation>
    </message>
    <message>
        <source>no region is called %1; names that hold it: %2</source>
        <translation>нет региона с названием %1; названия, в которых оно есть: %2</translation>
    </message>
    <message>
        <source>%1 regions are called %2, give the number of one: %3</source>
        <translation>название %2 у нескольких регионов (%1), укажите номер одного из них: %3</translation>
    </message>
    <message>
        <source>velista-cli: cannot write the output: %1
</source>
        <translation>velista-cli: не удалось записать вывод: %1
</translation>
    </message>
    <message>
        <source>line %1: a quote opened on it does not close on it; a field of a client holds no line break</source>
        <translation>строка %1: открытая в ней кавычка в ней не закрыта; поле клиента не может содержать перевод строки</translation>
    </message>
    <message>
        <source>the region is longer than %1 characters: %2</source>
        <translation>регион длиннее %1 знаков: %2</translation>
    </message>
    <message>
        <source>the region holds bytes that are not text of the input&apos;s encoding: %1</source>
        <translation>в регионе есть байты, которые не являются текстом в кодировке файла: %1</translation>
    </message>
    <message>
        <source>%1 is not text: it holds NUL bytes (a workbook or another binary file?)</source>
        <translation>%1 не текст: в нём есть нулевые байты (книга или другой двоичный файл?)</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; is ambiguous: %2</source>
        <translation>ключ «%1» неоднозначен: %2</translation>
    </message>
    <message>
        <source>no input: standard input is closed; give the clients on it or name their file</source>
        <translation>нет ввода: стандартный ввод закрыт; подайте клиентов на него или укажите их файл</translation>
    </message>
    <message>
        <source>Usage: %1

Reads the banks workbook of Velista as its window does, without a window.

Commands:
  %2
      load the workbook; print the regions, the banks and the cells to fix
  %3
      check a client as the window does, or explain the check bank by bank
  %5
      check every client of a CSV or TSV file
  %4
      print every cell of a sheet as the program reads it
  velista-cli help [COMMAND]
      print this help, or the help of COMMAND (also COMMAND --help)

Options:
  -h, --help   print this help
  --version    print the version

Exit status:
  0  success: loaded, some banks match, cells printed
  1  failure: the load failed, the check answered with a warning, the cells
     could not be read, or the output could not be written
  2  bad usage
  3  the workbook loaded, but a cell of it makes every check fail

A long option may be given by any beginning of its name that no other option
of the command shares (--expl for --explain).

Example:
  velista-cli check 35 7 --ndfl
</source>
        <translation>Вызов: %1

Читает книгу банков Велисты так же, как её окно, но без окна.

Команды:
  %2
      загрузить книгу; напечатать регионы, банки и ячейки, которые надо исправить
  %3
      проверить клиента так же, как окно, или объяснить проверку по каждому банку
  %5
      проверить каждого клиента из файла CSV или TSV
  %4
      напечатать каждую ячейку листа так, как её читает программа
  velista-cli help [COMMAND]
      напечатать эту справку или справку по команде COMMAND (также COMMAND --help)

Ключи:
  -h, --help   напечатать эту справку
  --version    напечатать версию

Код выхода:
  0  успех: книга загружена, есть подходящие банки, ячейки напечатаны
  1  неудача: загрузка не удалась, проверка ответила предупреждением, ячейки
     прочитать не удалось или вывод записать не удалось
  2  неправильный вызов
  3  книга загружена, но из-за её ячейки все проверки заканчиваются ошибкой

Длинный ключ можно дать любым началом его имени, которое не общее с другим
ключом команды (--expl вместо --explain).

Пример:
  velista-cli check 35 7 --ndfl
</translation>
    </message>
    <message>
        <source>Prints the text of every cell of SHEET in FILE as the program reads it: a row of
the sheet a line, cells separated by tabs, and \t, \n, \r, \\ and \xHH for what
a line could not show. A failure prints &quot;error N: DESCRIPTION&quot; on stderr.
</source>
        <translation>Печатает текст каждой ячейки листа SHEET книги FILE так, как его читает
программа: строка листа — строка вывода, ячейки через табуляцию; \t, \n, \r, \\ и
\xHH — то, что строка показать не может. При ошибке печатает «ошибка N: ОПИСАНИЕ»
в поток ошибок.
</translation>
    </message>
    <message>
        <source>Exit status: 0 printed, 1 the workbook or the sheet could not be read, 2 bad usage.

Example:
  velista-cli cells datalists.xls banks
</source>
        <translation>Код выхода: 0 — напечатано, 1 — книгу или лист прочитать не удалось,
2 — неправильный вызов.

Пример:
  velista-cli cells datalists.xls banks
</translation>
    </message>
    <message>
        <source>print this help</source>
        <translation>напечатать эту справку</translation>
    </message>
    <message>
        <source>Loads the workbook as the window&apos;s &quot;Загрузить данные&quot; button does: FILE, or
the workbook the window reads (settings.ini beside the program, else
datalists.xls beside it). Prints the window&apos;s message, the regions with their
numbers, the banks as read, and every cell that makes every check fail or keeps
its bank from ever matching. A failed load prints its message on stderr.
</source>
        <translation>Загружает книгу так же, как кнопка «Загрузить данные» в окне: FILE или книгу,
которую читает окно (settings.ini рядом с программой, иначе datalists.xls рядом с
ней). Печатает сообщение окна, регионы с их номерами, банки так, как они прочитаны,
и каждую ячейку, из-за которой все проверки заканчиваются ошибкой или банк никогда
не подойдёт. Неудачная загрузка печатает своё сообщение в поток ошибок.
</translation>
    </message>
    <message>
        <source>Exit status: 0 loaded, 1 the load failed, 2 bad usage, 3 loaded, but a cell makes
every check fail (the problems name it).

Example:
  velista-cli load /srv/velista/datalists.xls
</source>
        <translation>Код выхода: 0 — книга загружена, 1 — загрузка не удалась, 2 — неправильный вызов,
3 — книга загружена, но из-за её ячейки все проверки заканчиваются ошибкой (её
называют замечания).

Пример:
  velista-cli load /srv/velista/datalists.xls
</translation>
    </message>
    <message>
        <source>print one JSON object instead, on stdout, also when the load fails</source>
        <translation>напечатать вместо этого один объект JSON в стандартный вывод, также
при неудачной загрузке</translation>
    </message>
    <message>
        <source>Loads the workbook, then checks a client of AGE years from REGION as the window&apos;s
&quot;проверить&quot; button does, and prints the window&apos;s message. REGION is a region&apos;s
number (its row in the sheet regions) or its name as the sheet spells it, in any
case; a name that no region or several regions have, or a number the sheet does
not hold, is bad usage, and lists the regions it could mean. AGE is a whole
number, blanks around it and a sign allowed (as in --batch); one outside 1 to 150
counts as not chosen. A failed load prints its message on stderr first.

With --explain, prints every bank instead, in the order of the sheet: accepted,
or each condition it fails, and the cell that makes every check fail, if any.

With --batch, checks every client of FILE (- for standard input) against the
workbook loaded once: a CSV or TSV of age, region (number or name) and 2-NDFL
flag (+, 1, да, yes, true or empty, -, 0, нет, no, false), separated by tabs,
&quot;;&quot; or &quot;,&quot; as the first line is; a first line whose age is not a number is a
header. One line is one client: a quote that does not close on its line refuses
that line (badQuoting). The encoding is told once for the whole file: UTF-16
after its byte-order mark, UTF-8 unless most of it is not, else Windows-1251; a
byte that is not UTF-8 refuses its row alone. A file with NUL bytes in its first
64 KiB is not text and is refused. Prints a CSV of row, banks, names, error, text:
a row per client, with its line, the matching banks or why it was refused.
</source>
        <translation>Загружает книгу и проверяет клиента возрастом AGE лет из региона REGION так же,
как кнопка «проверить» в окне, и печатает сообщение окна. REGION — номер региона
(его строка на листе regions) или его название так, как оно написано на листе,
в любом регистре; название, которого нет ни у одного региона или которое есть
у нескольких, и номер, которого нет на листе, — неправильный вызов, и печатаются
регионы, которые могли иметься в виду. AGE — целое число, пробелы вокруг и знак
допустимы (как в --batch); возраст вне 1–150 считается невыбранным. Неудачная
загрузка сначала печатает своё сообщение в поток ошибок.

С --explain вместо этого печатает каждый банк в порядке листа: подходит ли он
клиенту, а если нет, то каждое условие, которому клиент не отвечает, и ячейку,
из-за которой не выполняется ни одна проверка, если такая есть.

С --batch проверяет каждого клиента из FILE (- — стандартный ввод) по книге,
загруженной один раз: CSV или TSV из возраста, региона (номер или название)
и признака 2-НДФЛ (+, 1, да, yes, true или пусто, -, 0, нет, no, false),
разделённых табуляцией, «;» или «,», как в первой строке; первая строка,
возраст в которой не число, — заголовок. Одна строка — один клиент: кавычка,
не закрытая в своей строке, — отказ этой строке (badQuoting). Кодировка
определяется один раз для всего файла: UTF-16 после метки порядка байтов,
UTF-8, если файл в основном в UTF-8, иначе Windows-1251; байт не из UTF-8 —
отказ только своей строке. Файл с нулевыми байтами в первых 64 КиБ — не текст,
он не читается. Печатает CSV из row, banks, names, error, text: строку на
клиента с номером его строки и подходящими банками или причиной отказа.
</translation>
    </message>
    <message>
        <source>Exit status: 0 some banks match, 1 a warning, 2 bad usage, 3 a cell of the
workbook makes every check fail. With --explain: 0 some bank accepts the client,
1 none does. With --batch: 0 no row was refused, 1 some were, 2 bad usage, an
input that cannot be read or a failed load, 3 every row was refused for a cell.

Example:
  velista-cli check 35 7 --ndfl --workbook=/srv/velista/datalists.xls
  velista-cli check 35 &quot;Тульская область&quot; --explain
  velista-cli check --batch clients.csv &gt; answers.csv
</source>
        <translation>Код выхода: 0 — есть подходящие банки, 1 — предупреждение, 2 — неправильный вызов,
3 — из-за ячейки книги все проверки заканчиваются ошибкой. С --explain: 0 —
клиента берёт хотя бы один банк, 1 — ни один. С --batch: 0 — ни одной строке не
отказано, 1 — некоторым отказано, 2 — неправильный вызов, ввод не читается или
загрузка не удалась, 3 — всем строкам отказано из-за ячейки книги.

Пример:
  velista-cli check 35 7 --ndfl --workbook=/srv/velista/datalists.xls
  velista-cli check 35 &quot;Тульская область&quot; --explain
  velista-cli check --batch clients.csv &gt; answers.csv
</translation>
    </message>
    <message>
        <source>the client holds the 2-NDFL income certificate</source>
        <translation>у клиента есть справка 2-НДФЛ</translation>
    </message>
    <message>
        <source>tell, bank by bank, why it takes the client or not</source>
        <translation>объяснить по каждому банку, берёт ли он клиента и почему</translation>
    </message>
    <message>
        <source>check every client of FILE, - for standard input</source>
        <translation>проверить каждого клиента из FILE, - — стандартный ввод</translation>
    </message>
    <message>
        <source>read FILE instead of the workbook the window reads</source>
        <translation>читать FILE вместо книги, которую читает окно</translation>
    </message>
    <message>
        <source>print one JSON object: icon, text, banks (their numbers), and
errorNumber and errorText when the load failed; with
--explain the banks and the failure; with --batch one object
a row</source>
        <translation>напечатать один объект JSON: icon, text, banks (их номера),
а при неудачной загрузке ещё errorNumber и errorText; с
--explain — банки и сбой проверки; с --batch — по объекту
на строку</translation>
    </message>
    <message>
        <source>Options:
</source>
        <translation>Ключи:
</translation>
    </message>
    <message>
        <source>(also %1=%2)</source>
        <translation>(также %1=%2)</translation>
    </message>
</context>
</TS>
