<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xsl:stylesheet [
  <!-- The characters of a name that a picture's file name cannot hold: each
       becomes "_", as the program names the files it writes. Tabs and line
       breaks become "_" too; they are written beside each use of these, as
       character references (an attribute's value turns them into blanks
       when they come from an entity). -->
  <!ENTITY unsafe "/\:*?&#38;#34;&#38;#60;&#38;#62;|">
  <!ENTITY safe "_________">
  <!-- Each letter with a lower-case form of one character, and that form:
       the program takes two file names that differ only in case for one. -->
  <!ENTITY upper "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽƁƂƄƆƇƉƊƋƎƏƐƑƓƔƖƗƘƜƝƟƠƢƤƦƧƩƬƮƯƱƲƳƵƷƸƼǄǅǇǈǊǋǍǏǑǓǕǗǙǛǞǠǢǤǦǨǪǬǮǱǲǴǶǷǸǺǼǾȀȂȄȆȈȊȌȎȐȒȔȖȘȚȜȞȠȢȤȦȨȪȬȮȰȲȺȻȽȾɁɃɄɅɆɈɊɌɎͰͲͶͿΆΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫϏϘϚϜϞϠϢϤϦϨϪϬϮϴϷϹϺϽϾϿЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯѠѢѤѦѨѪѬѮѰѲѴѶѸѺѼѾҀҊҌҎҐҒҔҖҘҚҜҞҠҢҤҦҨҪҬҮҰҲҴҶҸҺҼҾӀӁӃӅӇӉӋӍӐӒӔӖӘӚӜӞӠӢӤӦӨӪӬӮӰӲӴӶӸӺӼӾԀԂԄԆԈԊԌԎԐԒԔԖԘԚԜԞԠԢԤԦԨԪԬԮԱԲԳԴԵԶԷԸԹԺԻԼԽԾԿՀՁՂՃՄՅՆՇՈՉՊՋՌՍՎՏՐՑՒՓՔՕՖႠႡႢႣႤႥႦႧႨႩႪႫႬႭႮႯႰႱႲႳႴႵႶႷႸႹႺႻႼႽႾႿჀჁჂჃჄჅჇჍᎠᎡᎢᎣᎤᎥᎦᎧᎨᎩᎪᎫᎬᎭᎮᎯᎰᎱᎲᎳᎴᎵᎶᎷᎸᎹᎺᎻᎼᎽᎾᎿᏀᏁᏂᏃᏄᏅᏆᏇᏈᏉᏊᏋᏌᏍᏎᏏᏐᏑᏒᏓᏔᏕᏖᏗᏘᏙᏚᏛᏜᏝᏞᏟᏠᏡᏢᏣᏤᏥᏦᏧᏨᏩᏪᏫᏬᏭᏮᏯᏰᏱᏲᏳᏴᏵᲐᲑᲒᲓᲔᲕᲖᲗᲘᲙᲚᲛᲜᲝᲞᲟᲠᲡᲢᲣᲤᲥᲦᲧᲨᲩᲪᲫᲬᲭᲮᲯᲰᲱᲲᲳᲴᲵᲶᲷᲸᲹᲺᲽᲾᲿḀḂḄḆḈḊḌḎḐḒḔḖḘḚḜḞḠḢḤḦḨḪḬḮḰḲḴḶḸḺḼḾṀṂṄṆṈṊṌṎṐṒṔṖṘṚṜṞṠṢṤṦṨṪṬṮṰṲṴṶṸṺṼṾẀẂẄẆẈẊẌẎẐẒẔẞẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸỺỼỾἈἉἊἋἌἍἎἏἘἙἚἛἜἝἨἩἪἫἬἭἮἯἸἹἺἻἼἽἾἿὈὉὊὋὌὍὙὛὝὟὨὩὪὫὬὭὮὯᾈᾉᾊᾋᾌᾍᾎᾏᾘᾙᾚᾛᾜᾝᾞᾟᾨᾩᾪᾫᾬᾭᾮᾯᾸᾹᾺΆᾼῈΈῊΉῌῘῙῚΊῨῩῪΎῬῸΌῺΏῼΩKÅℲⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫⅬⅭⅮⅯↃⒶⒷⒸⒹⒺⒻⒼⒽⒾⒿⓀⓁⓂⓃⓄⓅⓆⓇⓈⓉⓊⓋⓌⓍⓎⓏⰀⰁⰂⰃⰄⰅⰆⰇⰈⰉⰊⰋⰌⰍⰎⰏⰐⰑⰒⰓⰔⰕⰖⰗⰘⰙⰚⰛⰜⰝⰞⰟⰠⰡⰢⰣⰤⰥⰦⰧⰨⰩⰪⰫⰬⰭⰮⰯⱠⱢⱣⱤⱧⱩⱫⱭⱮⱯⱰⱲⱵⱾⱿⲀⲂⲄⲆⲈⲊⲌⲎⲐⲒⲔⲖⲘⲚⲜⲞⲠⲢⲤⲦⲨⲪⲬⲮⲰⲲⲴⲶⲸⲺⲼⲾⳀⳂⳄⳆⳈⳊⳌⳎⳐⳒⳔⳖⳘⳚⳜⳞⳠⳢⳫⳭⳲꙀꙂꙄꙆꙈꙊꙌꙎꙐꙒꙔꙖꙘꙚꙜꙞꙠꙢꙤꙦꙨꙪꙬꚀꚂꚄꚆꚈꚊꚌꚎꚐꚒꚔꚖꚘꚚꜢꜤꜦꜨꜪꜬꜮꜲꜴꜶꜸꜺꜼꜾꝀꝂꝄꝆꝈꝊꝌꝎꝐꝒꝔꝖꝘꝚꝜꝞꝠꝢꝤꝦꝨꝪꝬꝮꝹꝻꝽꝾꞀꞂꞄꞆꞋꞍꞐꞒꞖꞘꞚꞜꞞꞠꞢꞤꞦꞨꞪꞫꞬꞭꞮꞰꞱꞲꞳꞴꞶꞸꞺꞼꞾꟀꟂꟄꟅꟆꟇꟉꟐꟖꟘꟵＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ">
  <!ENTITY lower "abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷÿźżžɓƃƅɔƈɖɗƌǝəɛƒɠɣɩɨƙɯɲɵơƣƥʀƨʃƭʈưʊʋƴƶʒƹƽǆǆǉǉǌǌǎǐǒǔǖǘǚǜǟǡǣǥǧǩǫǭǯǳǳǵƕƿǹǻǽǿȁȃȅȇȉȋȍȏȑȓȕȗșțȝȟƞȣȥȧȩȫȭȯȱȳⱥȼƚⱦɂƀʉʌɇɉɋɍɏͱͳͷϳάέήίόύώαβγδεζηθικλμνξοπρστυφχψωϊϋϗϙϛϝϟϡϣϥϧϩϫϭϯθϸϲϻͻͼͽѐёђѓєѕіїјљњћќѝўџабвгдежзийклмнопрстуфхцчшщъыьэюяѡѣѥѧѩѫѭѯѱѳѵѷѹѻѽѿҁҋҍҏґғҕҗҙқҝҟҡңҥҧҩҫҭүұҳҵҷҹһҽҿӏӂӄӆӈӊӌӎӑӓӕӗәӛӝӟӡӣӥӧөӫӭӯӱӳӵӷӹӻӽӿԁԃԅԇԉԋԍԏԑԓԕԗԙԛԝԟԡԣԥԧԩԫԭԯաբգդեզէըթժիլխծկհձղճմյնշոչպջռսվտրցւփքօֆⴀⴁⴂⴃⴄⴅⴆⴇⴈⴉⴊⴋⴌⴍⴎⴏⴐⴑⴒⴓⴔⴕⴖⴗⴘⴙⴚⴛⴜⴝⴞⴟⴠⴡⴢⴣⴤⴥⴧⴭꭰꭱꭲꭳꭴꭵꭶꭷꭸꭹꭺꭻꭼꭽꭾꭿꮀꮁꮂꮃꮄꮅꮆꮇꮈꮉꮊꮋꮌꮍꮎꮏꮐꮑꮒꮓꮔꮕꮖꮗꮘꮙꮚꮛꮜꮝꮞꮟꮠꮡꮢꮣꮤꮥꮦꮧꮨꮩꮪꮫꮬꮭꮮꮯꮰꮱꮲꮳꮴꮵꮶꮷꮸꮹꮺꮻꮼꮽꮾꮿᏸᏹᏺᏻᏼᏽაბგდევზთიკლმნოპჟრსტუფქღყშჩცძწჭხჯჰჱჲჳჴჵჶჷჸჹჺჽჾჿḁḃḅḇḉḋḍḏḑḓḕḗḙḛḝḟḡḣḥḧḩḫḭḯḱḳḵḷḹḻḽḿṁṃṅṇṉṋṍṏṑṓṕṗṙṛṝṟṡṣṥṧṩṫṭṯṱṳṵṷṹṻṽṿẁẃẅẇẉẋẍẏẑẓẕßạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹỻỽỿἀἁἂἃἄἅἆἇἐἑἒἓἔἕἠἡἢἣἤἥἦἧἰἱἲἳἴἵἶἷὀὁὂὃὄὅὑὓὕὗὠὡὢὣὤὥὦὧᾀᾁᾂᾃᾄᾅᾆᾇᾐᾑᾒᾓᾔᾕᾖᾗᾠᾡᾢᾣᾤᾥᾦᾧᾰᾱὰάᾳὲέὴήῃῐῑὶίῠῡὺύῥὸόὼώῳωkåⅎⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹⅺⅻⅼⅽⅾⅿↄⓐⓑⓒⓓⓔⓕⓖⓗⓘⓙⓚⓛⓜⓝⓞⓟⓠⓡⓢⓣⓤⓥⓦⓧⓨⓩⰰⰱⰲⰳⰴⰵⰶⰷⰸⰹⰺⰻⰼⰽⰾⰿⱀⱁⱂⱃⱄⱅⱆⱇⱈⱉⱊⱋⱌⱍⱎⱏⱐⱑⱒⱓⱔⱕⱖⱗⱘⱙⱚⱛⱜⱝⱞⱟⱡɫᵽɽⱨⱪⱬɑɱɐɒⱳⱶȿɀⲁⲃⲅⲇⲉⲋⲍⲏⲑⲓⲕⲗⲙⲛⲝⲟⲡⲣⲥⲧⲩⲫⲭⲯⲱⲳⲵⲷⲹⲻⲽⲿⳁⳃⳅⳇⳉⳋⳍⳏⳑⳓⳕⳗⳙⳛⳝⳟⳡⳣⳬⳮⳳꙁꙃꙅꙇꙉꙋꙍꙏꙑꙓꙕꙗꙙꙛꙝꙟꙡꙣꙥꙧꙩꙫꙭꚁꚃꚅꚇꚉꚋꚍꚏꚑꚓꚕꚗꚙꚛꜣꜥꜧꜩꜫꜭꜯꜳꜵꜷꜹꜻꜽꜿꝁꝃꝅꝇꝉꝋꝍꝏꝑꝓꝕꝗꝙꝛꝝꝟꝡꝣꝥꝧꝩꝫꝭꝯꝺꝼᵹꝿꞁꞃꞅꞇꞌɥꞑꞓꞗꞙꞛꞝꞟꞡꞣꞥꞧꞩɦɜɡɬɪʞʇʝꭓꞵꞷꞹꞻꞽꞿꟁꟃꞔʂᶎꟈꟊꟑꟗꟙꟶａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ">
]>
<!--
  The XML report as a page for a browser: the project, its object types with
  their attributes, methods, masters and dependents, the inheritances, the
  events and the state machines, and the pictures exported beside the report.
  Written for the project document of TORVALE (namespace kvx 1.1).
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:kvx="https://torvale.org/torvale/kvx/1.1"
                exclude-result-prefixes="kvx">

  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="o_type" match="kvx:el.object_type" use="@id"/>
  <xsl:key name="event" match="kvx:el.event" use="@id"/>
  <xsl:key name="datatype" match="kvx:el.datatype | kvx:el.object_type" use="@id"/>
  <xsl:key name="state" match="kvx:el.state" use="@id"/>
  <xsl:key name="method" match="kvx:el.method" use="@id"/>
  <xsl:key name="methods_of" match="kvx:el.method" use="@in_o_type"/>
  <xsl:key name="masters_of" match="kvx:el.dependency" use="@dependent"/>
  <xsl:key name="dependents_of" match="kvx:el.dependency" use="@master"/>
  <xsl:key name="supers_of" match="kvx:el.inheritance" use="@sub"/>
  <xsl:key name="subs_of" match="kvx:el.inheritance" use="@super"/>
  <xsl:key name="fsms_of" match="kvx:el.fsm" use="@o_type"/>
  <!-- Object types by their names as a file name holds them, case aside
       and dots made "_" too: two names that give one file name give one
       value here. -->
  <xsl:key name="o_types_alike" match="kvx:el.object_type"
           use="translate(translate(@name, '&unsafe;&#9;&#10;&#13;.', '&safe;____'), '&upper;', '&lower;')"/>

  <!-- A piece of a picture's file name made of a name, as the program makes
       it: the characters a file name cannot hold, line breaks and tabs
       become "_", and a name of dots alone becomes as many "_". -->
  <xsl:template name="file_name_part">
    <xsl:param name="name"/>
    <xsl:variable name="safe_name" select="translate($name, '&unsafe;&#9;&#10;&#13;', '&safe;___')"/>
    <xsl:choose>
      <xsl:when test="$safe_name != '' and translate($safe_name, '.', '') = ''">
        <xsl:value-of select="translate($safe_name, '.', '_')"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$safe_name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A file name as a link to the file beside the page: "%" and "#" would
       be read as an escape and as the start of a fragment. -->
  <xsl:template name="link_to_file">
    <xsl:param name="file"/>
    <xsl:choose>
      <xsl:when test="contains($file, '%')">
        <xsl:call-template name="link_to_file">
          <xsl:with-param name="file" select="substring-before($file, '%')"/>
        </xsl:call-template>
        <xsl:text>%25</xsl:text>
        <xsl:call-template name="link_to_file">
          <xsl:with-param name="file" select="substring-after($file, '%')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($file, '#')">
        <xsl:value-of select="substring-before($file, '#')"/>
        <xsl:text>%23</xsl:text>
        <xsl:call-template name="link_to_file">
          <xsl:with-param name="file" select="substring-after($file, '#')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$file"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The part of a machine's file name after "_FSM_": its object type's
       name and its own. -->
  <xsl:template name="fsm_file_name">
    <xsl:param name="fsm"/>
    <xsl:call-template name="file_name_part">
      <xsl:with-param name="name" select="key('o_type', $fsm/@o_type)/@name"/>
    </xsl:call-template>
    <xsl:text>_</xsl:text>
    <xsl:call-template name="file_name_part">
      <xsl:with-param name="name" select="$fsm/@name"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The name of the machine's picture without the project's part and
       ".png": when machines before it in the project had the same name
       (case aside), the program wrote this one with "_2", "_3", ... after
       it. -->
  <xsl:template name="fsm_picture">
    <xsl:variable name="own">
      <xsl:call-template name="fsm_file_name">
        <xsl:with-param name="fsm" select="."/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:value-of select="$own"/>
    <xsl:variable name="alike" select="translate(translate(concat(key('o_type', @o_type)/@name, '_', @name), '&unsafe;&#9;&#10;&#13;.', '&safe;____'), '&upper;', '&lower;')"/>
    <xsl:variable name="earlier">
      <xsl:call-template name="earlier_alike">
        <xsl:with-param name="fsm" select="."/>
        <xsl:with-param name="lowered" select="translate($own, '&upper;', '&lower;')"/>
        <xsl:with-param name="head" select="substring-before($alike, '_')"/>
        <xsl:with-param name="tail" select="substring-after($alike, '_')"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:if test="string-length($earlier) &gt; 0">
      <xsl:value-of select="concat('_', string-length($earlier) + 1)"/>
    </xsl:if>
  </xsl:template>

  <!-- An "x" for each machine before fsm whose picture's name is lowered,
       case aside. Such a machine's object type and own name, as file names
       hold them, give the text of head and tail joined by "_", split at one
       of its "_": each split is looked up in turn. -->
  <xsl:template name="earlier_alike">
    <xsl:param name="fsm"/>
    <xsl:param name="lowered"/>
    <xsl:param name="head"/>
    <xsl:param name="tail"/>
    <xsl:for-each select="key('o_types_alike', $head)">
      <xsl:for-each select="key('fsms_of', @id)[generate-id() != generate-id($fsm)]">
        <xsl:if test="translate(translate(@name, '&unsafe;&#9;&#10;&#13;.', '&safe;____'), '&upper;', '&lower;') = $tail">
          <xsl:variable name="other">
            <xsl:call-template name="fsm_file_name">
              <xsl:with-param name="fsm" select="."/>
            </xsl:call-template>
          </xsl:variable>
          <xsl:if test="translate($other, '&upper;', '&lower;') = $lowered
                        and count(preceding::kvx:el.fsm) &lt; count($fsm/preceding::kvx:el.fsm)">x</xsl:if>
        </xsl:if>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:if test="contains($tail, '_')">
      <xsl:call-template name="earlier_alike">
        <xsl:with-param name="fsm" select="$fsm"/>
        <xsl:with-param name="lowered" select="$lowered"/>
        <xsl:with-param name="head" select="concat($head, '_', substring-before($tail, '_'))"/>
        <xsl:with-param name="tail" select="substring-after($tail, '_')"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <xsl:apply-templates select="kvx:torvale/kvx:project"/>
  </xsl:template>

  <xsl:template match="kvx:project">
    <xsl:variable name="base">
      <xsl:call-template name="file_name_part">
        <xsl:with-param name="name" select="@name"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="model" select="kvx:metamodel"/>
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Project <xsl:value-of select="@name"/></title>
        <style type="text/css">
          body { font-family: sans-serif; margin: 1em 2em; color: #222; }
          h1 { border-bottom: 2px solid #668; }
          h2 { margin-top: 2em; border-bottom: 1px solid #aab; }
          h3 { margin-bottom: 0.3em; }
          table { border-collapse: collapse; margin: 0.3em 0 1em 0; }
          th, td { border: 1px solid #bbc; padding: 2px 8px; text-align: left; vertical-align: top; }
          th { background: #e6e6ee; }
          .text { white-space: pre-wrap; margin: 0.2em 0 0.8em 1em; }
          .picture { margin: 0.5em 0 1.5em 0; border: 1px solid #ccd; max-width: 100%; }
          .none { color: #888; font-style: italic; }
          .toc a { margin-right: 1em; }
        </style>
      </head>
      <body>
        <h1>Project <xsl:value-of select="@name"/></h1>
        <p class="toc">
          <a href="#object_types">Object types</a>
          <a href="#inheritances">Inheritances</a>
          <a href="#events">Events</a>
          <a href="#fsms">State machines</a>
          <a href="#diagrams">Diagrams</a>
        </p>

        <h2 id="object_types">Object types</h2>
        <xsl:if test="not($model/kvx:object_types/kvx:el.object_type)">
          <p class="none">No object types.</p>
        </xsl:if>
        <xsl:apply-templates select="$model/kvx:object_types/kvx:el.object_type"/>

        <h2 id="inheritances">Inheritances</h2>
        <xsl:choose>
          <xsl:when test="$model/kvx:inheritances/kvx:el.inheritance">
            <table>
              <tr><th>Name</th><th>Super type</th><th>Sub type</th></tr>
              <xsl:for-each select="$model/kvx:inheritances/kvx:el.inheritance">
                <tr>
                  <td><xsl:value-of select="@name"/></td>
                  <td><xsl:value-of select="key('o_type', @super)/@name"/></td>
                  <td><xsl:value-of select="key('o_type', @sub)/@name"/></td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise><p class="none">No inheritances.</p></xsl:otherwise>
        </xsl:choose>

        <h2 id="events">Events</h2>
        <xsl:choose>
          <xsl:when test="$model/kvx:events/kvx:el.event">
            <table>
              <tr><th>Id</th><th>Name</th><th>Kind</th><th>Of event</th><th>Description</th><th>Attributes</th></tr>
              <xsl:for-each select="$model/kvx:events/kvx:el.event">
                <tr>
                  <td><xsl:value-of select="@id"/></td>
                  <td><xsl:value-of select="@name"/></td>
                  <td><xsl:value-of select="@type"/></td>
                  <td><xsl:value-of select="key('event', kvx:alias/@event | kvx:specialisation/@event)/@name"/></td>
                  <td class="text"><xsl:value-of select="kvx:description"/></td>
                  <td>
                    <xsl:for-each select="kvx:has_attributes/kvx:el.attribute">
                      <xsl:if test="position() &gt; 1">, </xsl:if>
                      <xsl:value-of select="@name"/>
                    </xsl:for-each>
                  </td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise><p class="none">No events.</p></xsl:otherwise>
        </xsl:choose>

        <h2 id="fsms">State machines</h2>
        <xsl:if test="not($model/kvx:fsms/kvx:el.fsm)">
          <p class="none">No state machines.</p>
        </xsl:if>
        <xsl:for-each select="$model/kvx:fsms/kvx:el.fsm">
          <xsl:variable name="owner" select="key('o_type', @o_type)/@name"/>
          <h3>
            <xsl:value-of select="$owner"/>: <xsl:value-of select="@name"/>
            <xsl:if test="@is_default_fsm = 'True'"> (default)</xsl:if>
          </h3>
          <table>
            <tr><th>State</th><th>Kind</th><th>Transitions</th></tr>
            <xsl:for-each select="kvx:state_list/kvx:el.state">
              <tr>
                <td><xsl:value-of select="@name"/></td>
                <td><xsl:value-of select="@type"/></td>
                <td>
                  <xsl:for-each select="kvx:outgoing_transitions/kvx:el.transition">
                    <xsl:if test="position() &gt; 1"><br/></xsl:if>
                    <xsl:value-of select="@name"/> → <xsl:value-of select="key('state', @to_state)/@name"/>
                  </xsl:for-each>
                </td>
              </tr>
            </xsl:for-each>
          </table>
          <xsl:variable name="picture">
            <xsl:call-template name="fsm_picture"/>
          </xsl:variable>
          <img class="picture" alt="State machine {@name} of {$owner}">
            <xsl:attribute name="src">
              <xsl:call-template name="link_to_file">
                <xsl:with-param name="file" select="concat($base, '_FSM_', $picture, '.png')"/>
              </xsl:call-template>
            </xsl:attribute>
          </img>
        </xsl:for-each>

        <h2 id="diagrams">Diagrams</h2>
        <h3>Existence dependency graph</h3>
        <img class="picture" alt="Existence dependency graph">
          <xsl:attribute name="src">
            <xsl:call-template name="link_to_file">
              <xsl:with-param name="file" select="concat($base, '_EDG.png')"/>
            </xsl:call-template>
          </xsl:attribute>
        </img>
        <h3>Object-event table</h3>
        <img class="picture" alt="Object-event table">
          <xsl:attribute name="src">
            <xsl:call-template name="link_to_file">
              <xsl:with-param name="file" select="concat($base, '_OET.png')"/>
            </xsl:call-template>
          </xsl:attribute>
        </img>

        <xsl:if test="$model/kvx:comments/kvx:el.comment">
          <h2>Comments</h2>
          <xsl:for-each select="$model/kvx:comments/kvx:el.comment">
            <p class="text"><xsl:value-of select="@name"/></p>
          </xsl:for-each>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="kvx:el.object_type">
    <h3 id="o_type_{@id}">
      <xsl:value-of select="@name"/>
      <xsl:if test="@specialisation_total = 'True'"> (abstract)</xsl:if>
    </h3>
    <xsl:if test="normalize-space(kvx:description)">
      <div class="text"><xsl:value-of select="kvx:description"/></div>
    </xsl:if>
    <xsl:if test="normalize-space(kvx:constraints) or kvx:MultiplePropagationConstraints/*">
      <div>Constraints:</div>
      <div class="text">
        <xsl:value-of select="kvx:constraints"/>
        <xsl:for-each select="kvx:MultiplePropagationConstraints/kvx:el.MultiplePropagationConstraint">
          <br/><xsl:value-of select="."/>
        </xsl:for-each>
      </div>
    </xsl:if>

    <xsl:if test="kvx:has_attributes/kvx:el.attribute">
      <table>
        <tr><th>Attribute</th><th>Datatype</th><th>Description</th><th>Validation rule</th></tr>
        <xsl:for-each select="kvx:has_attributes/kvx:el.attribute">
          <tr>
            <td><xsl:value-of select="@name"/></td>
            <td><xsl:value-of select="key('datatype', @datatype)/@name"/></td>
            <td class="text"><xsl:value-of select="kvx:description"/></td>
            <td class="text"><xsl:value-of select="kvx:validation_rule"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>

    <xsl:variable name="methods" select="key('methods_of', @id)"/>
    <xsl:if test="$methods">
      <table>
        <tr><th>Method</th><th>Event</th><th>Type</th><th>Precondition</th><th>Implementation</th><th>Postcondition</th></tr>
        <xsl:for-each select="$methods">
          <tr>
            <td><xsl:value-of select="@name"/></td>
            <td><xsl:value-of select="key('event', @for_event)/@name"/></td>
            <td><xsl:value-of select="@type"/></td>
            <td class="text"><xsl:value-of select="kvx:precondition"/></td>
            <td class="text"><xsl:value-of select="kvx:implementation"/></td>
            <td class="text"><xsl:value-of select="kvx:postcondition"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>

    <xsl:variable name="masters" select="key('masters_of', @id)"/>
    <xsl:variable name="dependents" select="key('dependents_of', @id)"/>
    <xsl:if test="$masters or $dependents">
      <table>
        <tr><th>Relation</th><th>Object type</th><th>Dependency</th><th>Min</th><th>Max</th></tr>
        <xsl:for-each select="$masters">
          <tr>
            <td>master</td>
            <td><xsl:value-of select="key('o_type', @master)/@name"/></td>
            <td><xsl:value-of select="@name"/></td>
            <td/><td/>
          </tr>
        </xsl:for-each>
        <xsl:for-each select="$dependents">
          <tr>
            <td>dependent</td>
            <td><xsl:value-of select="key('o_type', @dependent)/@name"/></td>
            <td><xsl:value-of select="@name"/></td>
            <td><xsl:choose><xsl:when test="@optional = 'True'">0</xsl:when><xsl:otherwise>1</xsl:otherwise></xsl:choose></td>
            <td><xsl:choose><xsl:when test="@many = 'True'">*</xsl:when><xsl:otherwise>1</xsl:otherwise></xsl:choose></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>

    <xsl:variable name="supers" select="key('supers_of', @id)"/>
    <xsl:variable name="subs" select="key('subs_of', @id)"/>
    <xsl:if test="$supers or $subs">
      <p>
        <xsl:if test="$supers">
          Super types:
          <xsl:for-each select="$supers">
            <xsl:if test="position() &gt; 1">, </xsl:if>
            <a href="#o_type_{@super}"><xsl:value-of select="key('o_type', @super)/@name"/></a>
          </xsl:for-each>
          <br/>
        </xsl:if>
        <xsl:if test="$subs">
          Sub types:
          <xsl:for-each select="$subs">
            <xsl:if test="position() &gt; 1">, </xsl:if>
            <a href="#o_type_{@sub}"><xsl:value-of select="key('o_type', @sub)/@name"/></a>
          </xsl:for-each>
        </xsl:if>
      </p>
    </xsl:if>

    <xsl:if test="key('fsms_of', @id)">
      <p>
        State machines:
        <xsl:for-each select="key('fsms_of', @id)">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:value-of select="@name"/>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
