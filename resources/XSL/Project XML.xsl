<?xml version="1.0" encoding="UTF-8"?>
<!-- The exchange dialect as Project XML.
     - Branches become tasks in outline order: UID and ID the branch number,
       OutlineNumber the position in the outline (1.2.1), OutlineLevel the
       depth, Summary for branches with sub-branches; Start, Finish,
       Duration, DurationFormat, Milestone, constraint and deadline from the
       task data; PercentComplete, Priority; HyperlinkAddress from the first
       web link; Notes from the first text note, line breaks kept. A summary task of level 0 carries the title.
     - Task links become PredecessorLink (LinkLag in tenths of minutes; the
       percentage formats keep their number).
     - Task resources become Resources (UID by position), the branches'
       resources Assignments with units and work. A work resource names its
       calendar by CalendarUID.
     - StartDate and FinishDate: the project's own date, and the other one
       where its tasks begin or end.
     - The project's calendar becomes the base calendar 1, "Standard": week
       days (the dialect counts 0 Monday to 6 Sunday, Project 1 Sunday to 7
       Saturday), working times, exception periods as days of type 0. Each
       resource calendar follows (UID 2 on, named after its resource) with
       Standard as its base and only the days it holds itself. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1" xmlns="http://schemas.microsoft.com/project"
    exclude-result-prefixes="tqzt">
  <xsl:output method="xml" encoding="UTF-8" indent="yes" standalone="yes"/>

  <xsl:key name="resourceByName" match="tqzt:TaskResources/tqzt:Resource" use="@Name"/>

  <xsl:template match="/tqzt:Zentaly">
    <xsl:variable name="project" select="tqzt:Project"/>
    <xsl:variable name="title">
      <xsl:choose>
        <xsl:when test="normalize-space(tqzt:SummeryInfo/@Title) != ''">
          <xsl:value-of select="tqzt:SummeryInfo/@Title"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="tqzt:Roots/tqzt:Branch[1]/tqzt:BranchText"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <Project>
      <SaveVersion>12</SaveVersion>
      <Title><xsl:value-of select="$title"/></Title>
      <ScheduleFromStart>
        <xsl:choose>
          <xsl:when test="$project/@FinishDate and not($project/@StartDate)">0</xsl:when>
          <xsl:otherwise>1</xsl:otherwise>
        </xsl:choose>
      </ScheduleFromStart>
      <!-- The dialect holds the date the project is scheduled from; the
           other one is where its tasks reach: the first start, the last
           finish. -->
      <xsl:variable name="starts" select="tqzt:Roots//tqzt:Branch/tqzt:TimeInfo/@Start[not(starts-with(., '0001-'))]"/>
      <xsl:variable name="ends" select="tqzt:Roots//tqzt:Branch/tqzt:TimeInfo/@End[not(starts-with(., '0001-'))]"/>
      <xsl:choose>
        <xsl:when test="$project/@StartDate">
          <StartDate><xsl:value-of select="$project/@StartDate"/></StartDate>
        </xsl:when>
        <xsl:when test="$starts">
          <StartDate>
            <xsl:for-each select="$starts">
              <xsl:sort select="." order="ascending"/>
              <xsl:if test="position() = 1"><xsl:value-of select="."/></xsl:if>
            </xsl:for-each>
          </StartDate>
        </xsl:when>
      </xsl:choose>
      <xsl:choose>
        <xsl:when test="$project/@FinishDate">
          <FinishDate><xsl:value-of select="$project/@FinishDate"/></FinishDate>
        </xsl:when>
        <xsl:when test="$ends">
          <FinishDate>
            <xsl:for-each select="$ends">
              <xsl:sort select="." order="descending"/>
              <xsl:if test="position() = 1"><xsl:value-of select="."/></xsl:if>
            </xsl:for-each>
          </FinishDate>
        </xsl:when>
      </xsl:choose>
      <xsl:if test="$project/@DefaultStartTime">
        <DefaultStartTime><xsl:value-of select="$project/@DefaultStartTime"/></DefaultStartTime>
      </xsl:if>
      <xsl:if test="$project/@DefaultFinishTime">
        <DefaultFinishTime><xsl:value-of select="$project/@DefaultFinishTime"/></DefaultFinishTime>
      </xsl:if>
      <xsl:if test="$project/@WorkingTimePerDay">
        <MinutesPerDay><xsl:value-of select="$project/@WorkingTimePerDay"/></MinutesPerDay>
      </xsl:if>
      <xsl:if test="$project/@WorkingTimePerWeek">
        <MinutesPerWeek><xsl:value-of select="$project/@WorkingTimePerWeek"/></MinutesPerWeek>
      </xsl:if>
      <xsl:if test="$project/@WorkingDaysPerMonth">
        <DaysPerMonth><xsl:value-of select="$project/@WorkingDaysPerMonth"/></DaysPerMonth>
      </xsl:if>
      <xsl:if test="$project/@CurrencySymbol">
        <CurrencySymbol><xsl:value-of select="$project/@CurrencySymbol"/></CurrencySymbol>
      </xsl:if>
      <CalendarUID>1</CalendarUID>
      <Calendars>
        <Calendar>
          <UID>1</UID>
          <Name>Standard</Name>
          <IsBaseCalendar>1</IsBaseCalendar>
          <xsl:apply-templates select="$project/tqzt:Calendar/tqzt:WeekDays"/>
        </Calendar>
        <xsl:for-each select="$project/tqzt:Calendars/tqzt:Calendar">
          <Calendar>
            <UID><xsl:value-of select="position() + 1"/></UID>
            <Name>
              <xsl:choose>
                <xsl:when test="normalize-space(@Name) != ''"><xsl:value-of select="@Name"/></xsl:when>
                <xsl:otherwise><xsl:value-of select="concat('Calendar ', position() + 1)"/></xsl:otherwise>
              </xsl:choose>
            </Name>
            <IsBaseCalendar>0</IsBaseCalendar>
            <BaseCalendarUID>1</BaseCalendarUID>
            <xsl:apply-templates select="tqzt:WeekDays"/>
          </Calendar>
        </xsl:for-each>
      </Calendars>
      <Tasks>
        <Task>
          <UID>0</UID>
          <ID>0</ID>
          <Name><xsl:value-of select="$title"/></Name>
          <OutlineLevel>0</OutlineLevel>
          <Summary>1</Summary>
        </Task>
        <xsl:apply-templates select="tqzt:Roots/tqzt:Branch"/>
      </Tasks>
      <Resources>
        <xsl:for-each select="tqzt:TaskResources/tqzt:Resource">
          <Resource>
            <UID><xsl:value-of select="position()"/></UID>
            <ID><xsl:value-of select="position()"/></ID>
            <Name><xsl:value-of select="@Name"/></Name>
            <Type>
              <xsl:choose>
                <xsl:when test="@Type = 0">0</xsl:when>
                <xsl:otherwise>1</xsl:otherwise>
              </xsl:choose>
            </Type>
            <xsl:if test="@Email">
              <EmailAddress><xsl:value-of select="@Email"/></EmailAddress>
            </xsl:if>
            <xsl:if test="@MaterialLabel">
              <MaterialLabel><xsl:value-of select="@MaterialLabel"/></MaterialLabel>
            </xsl:if>
            <xsl:if test="@StandardRate">
              <StandardRate><xsl:value-of select="@StandardRate"/></StandardRate>
            </xsl:if>
            <xsl:if test="@Type = 1">
              <xsl:variable name="name" select="string(@Name)"/>
              <xsl:variable name="calendar" select="$project/tqzt:Calendars/tqzt:Calendar[string(@Name) = $name][1]"/>
              <CalendarUID>
                <xsl:choose>
                  <xsl:when test="$calendar">
                    <xsl:value-of select="count($calendar/preceding-sibling::tqzt:Calendar) + 2"/>
                  </xsl:when>
                  <xsl:otherwise>1</xsl:otherwise>
                </xsl:choose>
              </CalendarUID>
            </xsl:if>
          </Resource>
        </xsl:for-each>
      </Resources>
      <Assignments>
        <xsl:for-each select="//tqzt:Branch/tqzt:Resources/tqzt:Resource[key('resourceByName', string(.))]">
          <xsl:variable name="resource" select="key('resourceByName', string(.))[1]"/>
          <Assignment>
            <UID><xsl:value-of select="position()"/></UID>
            <TaskUID><xsl:value-of select="../../@Id"/></TaskUID>
            <ResourceUID><xsl:value-of select="count($resource/preceding-sibling::tqzt:Resource) + 1"/></ResourceUID>
            <xsl:if test="@Units">
              <Units><xsl:value-of select="@Units"/></Units>
            </xsl:if>
            <xsl:if test="@Work">
              <Work><xsl:value-of select="@Work"/></Work>
            </xsl:if>
          </Assignment>
        </xsl:for-each>
      </Assignments>
    </Project>
  </xsl:template>

  <!-- A calendar's own week days and exception periods; a resource's
       calendar lists only the days it does not take from Standard. -->
  <xsl:template match="tqzt:WeekDays">
    <xsl:if test="tqzt:WeekDay">
      <WeekDays>
        <xsl:for-each select="tqzt:WeekDay">
          <WeekDay>
            <xsl:choose>
              <xsl:when test="@DayType &gt;= 0 and @DayType &lt;= 6">
                <DayType><xsl:value-of select="(@DayType + 1) mod 7 + 1"/></DayType>
              </xsl:when>
              <xsl:otherwise><DayType>0</DayType></xsl:otherwise>
            </xsl:choose>
            <DayWorking><xsl:value-of select="number(@DayWorking != 0)"/></DayWorking>
            <xsl:if test="tqzt:TimePeriod">
              <TimePeriod>
                <FromDate><xsl:value-of select="tqzt:TimePeriod/@FromDate"/></FromDate>
                <ToDate><xsl:value-of select="concat(substring-before(tqzt:TimePeriod/@ToDate, 'T'), 'T23:59:00')"/></ToDate>
              </TimePeriod>
            </xsl:if>
            <xsl:if test="tqzt:WorkingTimes/tqzt:WorkingTime">
              <WorkingTimes>
                <xsl:for-each select="tqzt:WorkingTimes/tqzt:WorkingTime">
                  <WorkingTime>
                    <FromTime><xsl:value-of select="@FromTime"/></FromTime>
                    <ToTime><xsl:value-of select="@ToTime"/></ToTime>
                  </WorkingTime>
                </xsl:for-each>
              </WorkingTimes>
            </xsl:if>
          </WeekDay>
        </xsl:for-each>
      </WeekDays>
    </xsl:if>
  </xsl:template>

  <!-- The outline number and level come down from the parent: counting
       every ancestor's earlier siblings again for each task made a large
       project's export slow. -->
  <xsl:template match="tqzt:Branch">
    <xsl:param name="outline" select="''"/>
    <xsl:param name="level" select="1"/>
    <xsl:variable name="number" select="concat($outline, position())"/>
    <xsl:variable name="info" select="tqzt:TimeInfo"/>
    <xsl:variable name="task" select="$info/tqzt:Task"/>
    <xsl:variable name="items" select="tqzt:BranchResources/tqzt:ResourceItem/*"/>
    <xsl:variable name="note" select="($items[self::tqzt:ASCIIText] | $items[self::tqzt:RtfText]/@PlainText
        | $items[self::tqzt:HTMLText]/@PlainText)[1]"/>
    <xsl:variable name="link" select="($items[self::tqzt:Hyperlink]/@Url
        | $items[self::tqzt:Hyperlink]/@Path)[1]"/>
    <Task>
      <UID><xsl:value-of select="@Id"/></UID>
      <ID><xsl:value-of select="@Id"/></ID>
      <Name><xsl:value-of select="tqzt:BranchText"/></Name>
      <OutlineNumber><xsl:value-of select="$number"/></OutlineNumber>
      <OutlineLevel><xsl:value-of select="$level"/></OutlineLevel>
      <Summary><xsl:value-of select="number(boolean(tqzt:SubBranches/tqzt:Branch))"/></Summary>
      <xsl:if test="@Priority">
        <Priority><xsl:value-of select="@Priority"/></Priority>
      </xsl:if>
      <xsl:if test="@PercentComplete">
        <PercentComplete><xsl:value-of select="@PercentComplete"/></PercentComplete>
      </xsl:if>
      <xsl:if test="$info/@Start and not(starts-with($info/@Start, '0001-'))">
        <Start><xsl:value-of select="$info/@Start"/></Start>
      </xsl:if>
      <xsl:if test="$info/@End and not(starts-with($info/@End, '0001-'))">
        <Finish><xsl:value-of select="$info/@End"/></Finish>
      </xsl:if>
      <xsl:if test="$task/@Duration">
        <Duration><xsl:value-of select="$task/@Duration"/></Duration>
      </xsl:if>
      <xsl:if test="$task/@DurationFormat">
        <DurationFormat><xsl:value-of select="$task/@DurationFormat"/></DurationFormat>
      </xsl:if>
      <xsl:if test="$task">
        <Milestone><xsl:value-of select="number($task/@Milestone = '1')"/></Milestone>
      </xsl:if>
      <xsl:if test="$task/@ConstraintType">
        <ConstraintType><xsl:value-of select="$task/@ConstraintType"/></ConstraintType>
      </xsl:if>
      <xsl:if test="$task/@ConstraintDate">
        <ConstraintDate><xsl:value-of select="$task/@ConstraintDate"/></ConstraintDate>
      </xsl:if>
      <xsl:if test="$task/@Deadline">
        <Deadline><xsl:value-of select="$task/@Deadline"/></Deadline>
      </xsl:if>
      <xsl:if test="string($link) != ''">
        <HyperlinkAddress><xsl:value-of select="$link"/></HyperlinkAddress>
      </xsl:if>
      <xsl:if test="string($note) != ''">
        <Notes><xsl:value-of select="$note"/></Notes>
      </xsl:if>
      <xsl:for-each select="$task/tqzt:Predecessors/*[@Predecessor != '']">
        <PredecessorLink>
          <PredecessorUID><xsl:value-of select="@Predecessor"/></PredecessorUID>
          <Type>
            <xsl:choose>
              <xsl:when test="@Type"><xsl:value-of select="@Type"/></xsl:when>
              <xsl:otherwise>1</xsl:otherwise>
            </xsl:choose>
          </Type>
          <xsl:if test="@LinkLag">
            <LinkLag>
              <xsl:choose>
                <xsl:when test="starts-with(@LinkLag, 'PT')">
                  <xsl:variable name="span" select="substring-after(@LinkLag, 'PT')"/>
                  <xsl:variable name="hours" select="number(substring-before($span, 'H'))"/>
                  <xsl:variable name="minutes" select="number(substring-before(substring-after($span, 'H'), 'M'))"/>
                  <xsl:variable name="seconds" select="number(substring-before(substring-after($span, 'M'), 'S'))"/>
                  <xsl:value-of select="round(($hours * 3600 + $minutes * 60 + $seconds) div 6)"/>
                </xsl:when>
                <xsl:otherwise><xsl:value-of select="@LinkLag"/></xsl:otherwise>
              </xsl:choose>
            </LinkLag>
          </xsl:if>
          <xsl:if test="@LagFormat">
            <LagFormat><xsl:value-of select="@LagFormat"/></LagFormat>
          </xsl:if>
        </PredecessorLink>
      </xsl:for-each>
    </Task>
    <xsl:apply-templates select="tqzt:SubBranches/tqzt:Branch">
      <xsl:with-param name="outline" select="concat($number, '.')"/>
      <xsl:with-param name="level" select="$level + 1"/>
    </xsl:apply-templates>
  </xsl:template>
</xsl:stylesheet>
