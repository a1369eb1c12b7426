// A small project file in which one name is far longer than a window shows,
// read by the tests and the benchmark of long names.
#pragma once

#include <QByteArray>
#include <QString>

// A project whose first object type, an event, a machine of the second object
// type and one of its states bear the long name; the object type is the master of
// the given number of dependencies.
inline QByteArray long_name_project(const QString& long_name, int dependencies) {
    QString deps;
    for (int i = 0; i < dependencies; ++i)
        deps += QStringLiteral("<kvx:el.dependency id=\"%1\" name=\"d%1\" master=\"1\" dependent=\"%2\" "
                               "many=\"True\" optional=\"False\"/>\n")
                    .arg(1000 + i)
                    .arg(2 + i % 2);
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<kvx:torvale xmlns:kvx="https://torvale.org/torvale/kvx/1.1">
 <kvx:project name="t">
  <kvx:metamodel>
   <kvx:object_types>
    <kvx:el.object_type id="1" name="%1" specialisation_total="False"/>
    <kvx:el.object_type id="2" name="Order" specialisation_total="False"/>
    <kvx:el.object_type id="3" name="Line" specialisation_total="False"/>
   </kvx:object_types>
   <kvx:events>
    <kvx:el.event id="10" name="buy" type="default"/>
    <kvx:el.event id="11" name="%1" type="default"/>
   </kvx:events>
   <kvx:dependencies>
%2   </kvx:dependencies>
   <kvx:methods>
    <kvx:el.method id="30" name="buy" type="O/C" for_event="10" in_o_type="2"/>
    <kvx:el.method id="31" name="%1" type="O/M" for_event="11" in_o_type="2"/>
   </kvx:methods>
   <kvx:fsms>
    <kvx:el.fsm id="40" name="%1" o_type="2" is_default_fsm="False" is_calculated_fsm="False">
     <kvx:state_list>
      <kvx:el.state id="41" name="start" type="Initial">
       <kvx:outgoing_transitions>
        <kvx:el.transition id="45" name="buy" from_state="41" to_state="42" method="30"/>
       </kvx:outgoing_transitions>
      </kvx:el.state>
      <kvx:el.state id="42" name="%1" type="Default">
       <kvx:outgoing_transitions>
        <kvx:el.transition id="46" name="pay" from_state="42" to_state="42" method="31"/>
       </kvx:outgoing_transitions>
      </kvx:el.state>
     </kvx:state_list>
    </kvx:el.fsm>
   </kvx:fsms>
  </kvx:metamodel>
 </kvx:project>
</kvx:torvale>
)");
    return text.arg(long_name, deps).toUtf8();
}
