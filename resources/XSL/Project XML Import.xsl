<?xml version="1.0" encoding="UTF-8"?>
<!-- Project XML into the exchange dialect of a project map. Elements are
     matched by local name, with or without the Project namespace.
     - Tasks (the project's summary task, UID 0, left out) become branches,
       nested by their outline levels from the lowest one on (Project puts
       its tasks below the summary task, other schedulers at level 0); UID
       is the branch number that links
       name. Start and Finish give the task's dates; Duration, DurationFormat,
       Milestone, constraint and deadline its data; PercentComplete and
       Priority the branch's; Notes a text note; HyperlinkAddress a link.
     - PredecessorLink: the task link with its type and lag (LinkLag counts
       tenths of minutes; the percentage formats keep their number).
     - Resources (UID 0 left out) become task resources, Assignments the
       branch's resources with work and units.
     - The project's calendar (CalendarUID, else the first base calendar):
       week days (Project counts 1 Sunday to 7 Saturday, the dialect 0 Monday
       to 6 Sunday), working times, exception periods (DayType 0 and
       Exceptions). The calendar a work resource names by CalendarUID, when
       it is another, becomes that resource's calendar. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:key name="children" match="*[local-name() = 'Task']"
      use="generate-id(preceding-sibling::*[local-name() = 'Task']
          [number(*[local-name() = 'OutlineLevel']) &lt; number(current()/*[local-name() = 'OutlineLevel'])][1])"/>
  <xsl:key name="assignments" match="*[local-name() = 'Assignment']" use="*[local-name() = 'TaskUID']"/>
  <xsl:key name="resources" match="*[local-name() = 'Resources']/*[local-name() = 'Resource']"
      use="*[local-name() = 'UID']"/>

  <xsl:template match="/*">
    <xsl:variable name="tasks" select="*[local-name() = 'Tasks']/*[local-name() = 'Task']
        [not(number(*[local-name() = 'UID']) = 0)]"/>
    <xsl:variable name="top" select="$tasks[not($tasks/*[local-name() = 'OutlineLevel']
        &lt; *[local-name() = 'OutlineLevel'])][1]/*[local-name() = 'OutlineLevel']"/>
    <tqzt:Zentaly Time="ProjectManagement">
      <tqzt:TaskResources>
        <xsl:for-each select="*[local-name() = 'Resources']/*[local-name() = 'Resource']
            [number(*[local-name() = 'UID']) != 0][normalize-space(*[local-name() = 'Name']) != '']">
          <xsl:variable name="type" select="number(*[local-name() = 'Type'])"/>
          <tqzt:Resource Name="{*[local-name() = 'Name']}">
            <xsl:attribute name="Type">
              <xsl:choose>
                <xsl:when test="$type = 0">0</xsl:when>
                <xsl:otherwise>1</xsl:otherwise>
              </xsl:choose>
            </xsl:attribute>
            <xsl:if test="*[local-name() = 'EmailAddress'] != ''">
              <xsl:attribute name="Email"><xsl:value-of select="*[local-name() = 'EmailAddress']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'MaterialLabel'] != ''">
              <xsl:attribute name="MaterialLabel"><xsl:value-of select="*[local-name() = 'MaterialLabel']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="string(number(*[local-name() = 'StandardRate'])) != 'NaN'">
              <xsl:attribute name="StandardRate"><xsl:value-of select="number(*[local-name() = 'StandardRate'])"/></xsl:attribute>
            </xsl:if>
          </tqzt:Resource>
        </xsl:for-each>
      </tqzt:TaskResources>
      <xsl:call-template name="project"/>
      <tqzt:Roots>
        <xsl:apply-templates select="$tasks[not(*[local-name() = 'OutlineLevel'])
            or number(*[local-name() = 'OutlineLevel']) = number($top)]"/>
      </tqzt:Roots>
    </tqzt:Zentaly>
  </xsl:template>

  <xsl:template name="project">
    <xsl:variable name="uid" select="*[local-name() = 'CalendarUID']"/>
    <xsl:variable name="calendars" select="*[local-name() = 'Calendars']/*[local-name() = 'Calendar']"/>
    <xsl:variable name="calendar"
        select="($calendars[*[local-name() = 'UID'] = $uid] | $calendars[not($calendars[*[local-name() = 'UID'] = $uid])]
                [number(*[local-name() = 'IsBaseCalendar']) = 1][1])[1]"/>
    <tqzt:Project>
      <xsl:variable name="fromStart" select="not(*[local-name() = 'ScheduleFromStart'] = '0')"/>
      <xsl:if test="$fromStart and *[local-name() = 'StartDate'] != ''">
        <xsl:attribute name="StartDate"><xsl:value-of select="*[local-name() = 'StartDate']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="not($fromStart) and *[local-name() = 'FinishDate'] != ''">
        <xsl:attribute name="FinishDate"><xsl:value-of select="*[local-name() = 'FinishDate']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'MinutesPerDay'] != ''">
        <xsl:attribute name="WorkingTimePerDay"><xsl:value-of select="*[local-name() = 'MinutesPerDay']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'MinutesPerWeek'] != ''">
        <xsl:attribute name="WorkingTimePerWeek"><xsl:value-of select="*[local-name() = 'MinutesPerWeek']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'DaysPerMonth'] != ''">
        <xsl:attribute name="WorkingDaysPerMonth"><xsl:value-of select="*[local-name() = 'DaysPerMonth']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'DefaultStartTime'] != ''">
        <xsl:attribute name="DefaultStartTime"><xsl:value-of select="*[local-name() = 'DefaultStartTime']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'DefaultFinishTime'] != ''">
        <xsl:attribute name="DefaultFinishTime"><xsl:value-of select="*[local-name() = 'DefaultFinishTime']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'CurrencySymbol'] != ''">
        <xsl:attribute name="CurrencySymbol"><xsl:value-of select="*[local-name() = 'CurrencySymbol']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="$calendar">
        <tqzt:Calendar>
          <tqzt:WeekDays>
            <xsl:call-template name="days">
              <xsl:with-param name="calendar" select="$calendar"/>
            </xsl:call-template>
          </tqzt:WeekDays>
        </tqzt:Calendar>
      </xsl:if>
      <!-- Each work resource on a calendar of its own keeps it, named after
           the resource. A resource's calendar that derives from another base
           calendar than the project's takes that calendar's week days where
           it has none of its own. -->
      <xsl:variable name="resources" select="*[local-name() = 'Resources']/*[local-name() = 'Resource']
          [number(*[local-name() = 'UID']) != 0][normalize-space(*[local-name() = 'Name']) != '']
          [not(number(*[local-name() = 'Type']) = 0)]
          [*[local-name() = 'CalendarUID'] != ''][not(*[local-name() = 'CalendarUID'] = $calendar/*[local-name() = 'UID'])]
          [*[local-name() = 'CalendarUID'] = $calendars/*[local-name() = 'UID']]"/>
      <xsl:if test="$resources">
        <tqzt:Calendars>
          <xsl:for-each select="$resources">
            <xsl:variable name="own" select="$calendars[*[local-name() = 'UID'] = current()/*[local-name() = 'CalendarUID']][1]"/>
            <xsl:variable name="base" select="$calendars[*[local-name() = 'UID'] = $own/*[local-name() = 'BaseCalendarUID']]
                [not(*[local-name() = 'UID'] = $calendar/*[local-name() = 'UID'])][1]"/>
            <tqzt:Calendar BaseCalendar="0" Name="{*[local-name() = 'Name']}">
              <tqzt:WeekDays>
                <xsl:call-template name="days">
                  <xsl:with-param name="calendar" select="$own"/>
                </xsl:call-template>
                <xsl:if test="$base">
                  <xsl:call-template name="days">
                    <xsl:with-param name="calendar" select="$base"/>
                    <xsl:with-param name="except" select="$own/*[local-name() = 'WeekDays']/*[local-name() = 'WeekDay']"/>
                  </xsl:call-template>
                </xsl:if>
              </tqzt:WeekDays>
            </tqzt:Calendar>
          </xsl:for-each>
        </tqzt:Calendars>
      </xsl:if>
    </tqzt:Project>
  </xsl:template>

  <!-- A calendar's week days and exception periods; with except, only the
       week days of types except does not list. -->
  <xsl:template name="days">
    <xsl:param name="calendar"/>
    <xsl:param name="except" select="/.."/>
    <xsl:for-each select="$calendar/*[local-name() = 'WeekDays']/*[local-name() = 'WeekDay']">
      <xsl:variable name="type" select="number(*[local-name() = 'DayType'])"/>
      <xsl:choose>
        <xsl:when test="$type &gt;= 1 and $type &lt;= 7">
          <xsl:if test="not($except[number(*[local-name() = 'DayType']) = $type])">
            <tqzt:WeekDay DayType="{($type + 5) mod 7}">
              <xsl:call-template name="working"/>
            </tqzt:WeekDay>
          </xsl:if>
        </xsl:when>
        <xsl:when test="$type = 0 and *[local-name() = 'TimePeriod']">
          <xsl:call-template name="exception"/>
        </xsl:when>
      </xsl:choose>
    </xsl:for-each>
    <xsl:for-each select="$calendar/*[local-name() = 'Exceptions']/*[local-name() = 'Exception']
        [*[local-name() = 'TimePeriod']]">
      <xsl:call-template name="exception"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="exception">
    <xsl:variable name="period" select="*[local-name() = 'TimePeriod']"/>
    <tqzt:WeekDay DayType="-1">
      <xsl:call-template name="working"/>
      <tqzt:TimePeriod FromDate="{$period/*[local-name() = 'FromDate']}"
          ToDate="{$period/*[local-name() = 'ToDate']}"/>
    </tqzt:WeekDay>
  </xsl:template>

  <!-- DayWorking and the working times of a week day or exception. -->
  <xsl:template name="working">
    <xsl:variable name="times" select="*[local-name() = 'WorkingTimes']/*[local-name() = 'WorkingTime']
        [*[local-name() = 'FromTime'] != '' and *[local-name() = 'ToTime'] != '']"/>
    <xsl:variable name="working" select="number(*[local-name() = 'DayWorking']) = 1 and count($times) &gt; 0"/>
    <xsl:attribute name="DayWorking">
      <xsl:choose>
        <xsl:when test="$working">1</xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
    <xsl:if test="$working">
      <tqzt:WorkingTimes>
        <xsl:for-each select="$times">
          <tqzt:WorkingTime FromTime="{*[local-name() = 'FromTime']}" ToTime="{*[local-name() = 'ToTime']}"/>
        </xsl:for-each>
      </tqzt:WorkingTimes>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name() = 'Task']">
    <xsl:variable name="uid" select="*[local-name() = 'UID']"/>
    <tqzt:Branch Id="{$uid}">
      <xsl:if test="*[local-name() = 'Priority'] != ''">
        <xsl:attribute name="Priority"><xsl:value-of select="*[local-name() = 'Priority']"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="*[local-name() = 'PercentComplete'] != ''">
        <xsl:attribute name="PercentComplete"><xsl:value-of select="*[local-name() = 'PercentComplete']"/></xsl:attribute>
      </xsl:if>
      <tqzt:BranchText><xsl:value-of select="*[local-name() = 'Name']"/></tqzt:BranchText>
      <xsl:variable name="dated" select="*[local-name() = 'Start'] != '' or *[local-name() = 'Finish'] != ''"/>
      <!-- A task a scheduler wrote without dates (they are its to compute)
           keeps its duration, constraint and links all the same: it starts
           where the project does, or ends where it ends, and opening the
           project schedules it. -->
      <xsl:variable name="project" select="/*"/>
      <xsl:variable name="fromStart" select="not($project/*[local-name() = 'ScheduleFromStart'] = '0')"/>
      <xsl:variable name="undated" select="not($dated)
          and (starts-with(*[local-name() = 'Duration'], 'PT') or *[local-name() = 'PredecessorLink']
               or *[local-name() = 'ConstraintType'] != '')"/>
      <xsl:if test="$dated or $undated">
        <tqzt:TimeInfo>
          <xsl:if test="*[local-name() = 'Start'] != ''">
            <xsl:attribute name="Start"><xsl:value-of select="*[local-name() = 'Start']"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="*[local-name() = 'Finish'] != ''">
            <xsl:attribute name="End"><xsl:value-of select="*[local-name() = 'Finish']"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="$undated and $fromStart and $project/*[local-name() = 'StartDate'] != ''">
            <xsl:attribute name="Start"><xsl:value-of select="$project/*[local-name() = 'StartDate']"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="$undated and not($fromStart) and $project/*[local-name() = 'FinishDate'] != ''">
            <xsl:attribute name="End"><xsl:value-of select="$project/*[local-name() = 'FinishDate']"/></xsl:attribute>
          </xsl:if>
          <tqzt:Task>
            <xsl:if test="*[local-name() = 'DurationFormat'] != ''">
              <xsl:attribute name="DurationFormat"><xsl:value-of select="*[local-name() = 'DurationFormat']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="starts-with(*[local-name() = 'Duration'], 'PT')">
              <xsl:attribute name="Duration"><xsl:value-of select="*[local-name() = 'Duration']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'Milestone'] = '1'">
              <xsl:attribute name="Milestone">1</xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'ConstraintType'] != ''">
              <xsl:attribute name="ConstraintType"><xsl:value-of select="*[local-name() = 'ConstraintType']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'ConstraintDate'] != ''">
              <xsl:attribute name="ConstraintDate"><xsl:value-of select="*[local-name() = 'ConstraintDate']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'Deadline'] != ''">
              <xsl:attribute name="Deadline"><xsl:value-of select="*[local-name() = 'Deadline']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'Cost'] != ''">
              <xsl:attribute name="Cost"><xsl:value-of select="*[local-name() = 'Cost']"/></xsl:attribute>
            </xsl:if>
            <xsl:if test="*[local-name() = 'PredecessorLink']">
              <tqzt:Predecessors>
                <xsl:for-each select="*[local-name() = 'PredecessorLink']">
                  <xsl:variable name="format" select="number(*[local-name() = 'LagFormat'])"/>
                  <xsl:variable name="lag" select="number(*[local-name() = 'LinkLag'])"/>
                  <tqzt:TaskRelation Predecessor="{*[local-name() = 'PredecessorUID']}">
                    <xsl:if test="*[local-name() = 'Type'] != ''">
                      <xsl:attribute name="Type"><xsl:value-of select="*[local-name() = 'Type']"/></xsl:attribute>
                    </xsl:if>
                    <xsl:if test="string($format) != 'NaN'">
                      <xsl:attribute name="LagFormat"><xsl:value-of select="$format"/></xsl:attribute>
                    </xsl:if>
                    <xsl:if test="string($lag) != 'NaN' and $lag != 0">
                      <xsl:attribute name="LinkLag">
                        <xsl:choose>
                          <xsl:when test="$format = 19 or $format = 20 or $format = 51 or $format = 52">
                            <xsl:value-of select="$lag"/>
                          </xsl:when>
                          <xsl:otherwise>
                            <xsl:call-template name="span">
                              <xsl:with-param name="seconds" select="round($lag * 6)"/>
                            </xsl:call-template>
                          </xsl:otherwise>
                        </xsl:choose>
                      </xsl:attribute>
                    </xsl:if>
                  </tqzt:TaskRelation>
                </xsl:for-each>
              </tqzt:Predecessors>
            </xsl:if>
          </tqzt:Task>
        </tqzt:TimeInfo>
      </xsl:if>
      <xsl:variable name="assignments" select="key('assignments', $uid)"/>
      <xsl:if test="$assignments">
        <tqzt:Resources>
          <xsl:for-each select="$assignments">
            <xsl:variable name="resource" select="key('resources', *[local-name() = 'ResourceUID'])"/>
            <xsl:if test="normalize-space($resource/*[local-name() = 'Name']) != ''">
              <tqzt:Resource>
                <xsl:if test="starts-with(*[local-name() = 'Work'], 'PT')">
                  <xsl:attribute name="Work"><xsl:value-of select="*[local-name() = 'Work']"/></xsl:attribute>
                </xsl:if>
                <xsl:if test="*[local-name() = 'Units'] != ''">
                  <xsl:attribute name="Units"><xsl:value-of select="*[local-name() = 'Units']"/></xsl:attribute>
                </xsl:if>
                <xsl:value-of select="$resource/*[local-name() = 'Name']"/>
              </tqzt:Resource>
            </xsl:if>
          </xsl:for-each>
        </tqzt:Resources>
      </xsl:if>
      <xsl:variable name="notes" select="*[local-name() = 'Notes']"/>
      <xsl:variable name="link" select="*[local-name() = 'HyperlinkAddress']"/>
      <xsl:if test="string($notes) != '' or string($link) != ''">
        <tqzt:BranchResources>
          <xsl:if test="string($notes) != ''">
            <tqzt:ResourceItem>
              <tqzt:ASCIIText Name="Notes"><xsl:value-of select="$notes"/></tqzt:ASCIIText>
            </tqzt:ResourceItem>
          </xsl:if>
          <xsl:if test="string($link) != ''">
            <tqzt:ResourceItem>
              <tqzt:Hyperlink Url="{$link}"/>
            </tqzt:ResourceItem>
          </xsl:if>
        </tqzt:BranchResources>
      </xsl:if>
      <xsl:variable name="children" select="key('children', generate-id())"/>
      <xsl:if test="$children">
        <tqzt:SubBranches>
          <xsl:apply-templates select="$children"/>
        </tqzt:SubBranches>
      </xsl:if>
    </tqzt:Branch>
  </xsl:template>

  <!-- Seconds as the dialect's time span: PT, whole hours (rounded down),
       minutes, seconds. -->
  <xsl:template name="span">
    <xsl:param name="seconds"/>
    <xsl:variable name="hours" select="floor($seconds div 3600)"/>
    <xsl:variable name="rest" select="$seconds - $hours * 3600"/>
    <xsl:value-of select="concat('PT', $hours, 'H', floor($rest div 60), 'M', $rest mod 60, 'S')"/>
  </xsl:template>
</xsl:stylesheet>
